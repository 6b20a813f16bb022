#pragma once
// A ray in world space and what a ray cast reports about the place it hit.

#include "engine/core/math.h"

namespace engine {

class Collider;

/// A half-line from origin along direction; the direction is kept at unit length, so distances along the ray
/// are world units. A zero direction stays zero and such a ray hits nothing.
struct Ray {
    Vec3 origin;
    Vec3 direction;

    Ray() = default;
    Ray(Vec3 origin_, Vec3 direction_) : origin(origin_), direction(direction_.Normalized()) {}

    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// One hit of a ray cast. `collider` points at a live component; do not keep it past the frame (hold a
/// Ref<Collider> for that).
struct RaycastHit {
    Vec3 point;          ///< World position of the hit.
    Vec3 normal;         ///< Unit surface normal at the hit, in world space, facing the ray's origin.
    float distance = 0;  ///< World units from the ray's origin to point.
    Collider* collider = nullptr;
    int triangleIndex = -1;  ///< Triangle of a mesh collider (index into its index list / 3), else -1.
};

}  // namespace engine
