#pragma once
// Float draws scaled to a range, from any engine::Random.

#include "engine/core/random.h"

namespace game::RandomExtensions {

/// The generator's next double in [0, 1) as a float. Doubles just below 1 would round to 1.0f; they are
/// kept below 1 so the draw stays half-open (a 1 would make the Gaussian sampler's log infinite).
inline float NextUnitFloat(engine::Random& random) {
    constexpr float kBelowOne = 0.99999994f;  // the largest float below 1
    const float u = static_cast<float>(random.NextDouble());
    return u < 1.0f ? u : kBelowOne;
}
/// The generator's next double in [0, 1) as a float, times `max`.
inline float NextFloat(engine::Random& random, float max) {
    return NextUnitFloat(random) * max;
}
/// min + (max - min) times one such draw.
inline float NextFloat(engine::Random& random, float min, float max) {
    return min + (max - min) * NextUnitFloat(random);
}

}  // namespace game::RandomExtensions
