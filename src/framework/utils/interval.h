#pragma once
// A tuning range set on a component, sampled by a fraction.

#include "engine/core/math.h"

namespace game {

/// `min` and `max` are tuning values; `baked` keeps the last Bake result.
struct Interval {
    float min = 0;
    float max = 0;
    float baked = 0;

    /// Linear from min to max, t clamped to [0, 1].
    float Sample(float t) const { return engine::mathf::Lerp(min, max, engine::mathf::Clamp01(t)); }
    /// Sample(t), stored in `baked` and returned.
    float Bake(float t) { return baked = Sample(t); }
};

}  // namespace game
