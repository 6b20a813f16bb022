/*
 * Turns two uniform draws into one normal sample, using its own generator or a borrowed one.
 */
#include "framework/utils/gaussian_random.h"

#include <cmath>

#include "framework/utils/random_extensions.h"

namespace game {

GaussianRandom::GaussianRandom(float mean, float dev) : mean(mean), dev(dev), own_(kDefaultSeed) {}

GaussianRandom::GaussianRandom(float mean, float dev, engine::Random& random)
    : mean(mean), dev(dev), own_(kDefaultSeed), external_(&random) {}

float GaussianRandom::Sample() {
    const float u1 = RandomExtensions::NextFloat(random(), 1.0f);
    const float u2 = RandomExtensions::NextFloat(random(), 1.0f);
    // With u1 = 0 the log is of 1, so r is 0 and the sample equals the mean; u1 must stay below 1.
    const double r = std::sqrt(-2.0 * std::log(1.0 - u1));
    return static_cast<float>(mean + r * std::sin(6.2831855f * (1.0 - u2)) * dev);
}

}  // namespace game
