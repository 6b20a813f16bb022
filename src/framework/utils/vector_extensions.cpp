/*
 * Turns 2-vectors about the origin, keeping their length up to float rounding.
 */
#include "framework/utils/vector_extensions.h"

#include <cmath>

#include "engine/core/random.h"

namespace game::VectorExtensions {

engine::Vec2 Rotate(engine::Vec2 v, float degrees) {
    const float r = degrees * engine::kDeg2Rad;
    const float c = std::cos(r), s = std::sin(r);
    // Example: (1, 0) by 90 degrees has c = 0 and s = 1, which gives (0, 1).
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

engine::Vec2 RandomDirection(engine::Vec2 v) {
    return Rotate(v, engine::Random::RangeFloat(0.0f, 360.0f));
}

}  // namespace game::VectorExtensions
