#pragma once
// An axis-aligned box in world (or local) space: what renderers report as their extent.

#include <algorithm>

#include "engine/core/math.h"

namespace engine {

/// An axis-aligned box given by its two corners (min <= max on every axis).
struct Bounds {
    Vec3 min;
    Vec3 max;

    constexpr Bounds() = default;
    constexpr Bounds(Vec3 min_, Vec3 max_) : min(min_), max(max_) {}

    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    /// Grows the box to hold `p`.
    void Encapsulate(Vec3 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
    bool operator==(const Bounds&) const = default;
};

}  // namespace engine
