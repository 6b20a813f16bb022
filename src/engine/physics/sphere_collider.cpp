/*
 * Finds where a ray first enters the sphere, in world space, and rejects misses before the square
 * root and before hit is written.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"

namespace engine {

bool SphereCollider::IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const Vec3 scale = transform().lossyScale();
    const float r = radius_ * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    if (!(r > 0)) return false;
    const Vec3 c = transform().TransformPoint(center_);
    const Vec3 oc = ray.origin - c;
    const float b = Vec3::Dot(oc, ray.direction);
    const float k = Vec3::Dot(oc, oc) - r * r;
    if (k <= 0) return false;  // origin inside
    if (b > 0) return false;   // outside and pointing away
    // With a unit direction the distances solve t*t + 2*b*t + k = 0. A zero direction gives b = 0
    // and disc = -k, which is negative here, so it misses.
    const float disc = b * b - k;
    if (disc < 0) return false;
    const float t = -b - std::sqrt(disc);
    if (t < 0 || t > maxDistance) return false;
    hit.distance = t;
    hit.point = ray.GetPoint(t);
    hit.normal = ((hit.point - c) / r).Normalized();
    return true;
}

}  // namespace engine
