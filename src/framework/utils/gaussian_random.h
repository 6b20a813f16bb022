#pragma once
// Normally distributed floats by the Box-Muller transform.

#include "engine/core/random.h"

namespace game {

/// A normal sampler with mean `mean` and standard deviation `dev`. Every sample costs two draws; the
/// transform's cosine partner is not kept.
class GaussianRandom {
public:
    /// The seed of the generator made when none is given.
    static constexpr uint64_t kDefaultSeed = 0x5eed0003;

    /// With a generator of its own, seeded with kDefaultSeed.
    GaussianRandom(float mean, float dev);
    /// Draws from `random`, which must outlive this sampler.
    GaussianRandom(float mean, float dev, engine::Random& random);

    /// mean + sqrt(-2 ln(1 - u1)) sin(2 pi (1 - u2)) dev, with u1 drawn before u2.
    float Sample();

    float mean;
    float dev;

private:
    engine::Random& random() { return external_ ? *external_ : own_; }
    engine::Random own_;
    engine::Random* external_ = nullptr;
};

}  // namespace game
