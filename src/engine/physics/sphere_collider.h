#pragma once
// A sphere collider (tap bubbles).

#include "engine/physics/collider.h"

namespace engine {

/// A sphere at `center` (local space) of `radius`; the radius grows with the largest axis of the object's
/// world scale, so a non-uniformly scaled sphere stays a sphere that covers it.
class SphereCollider : public Collider {
public:
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 center) { center_ = center; }
    float radius() const { return radius_; }
    /// [Limit: >= 0]; negative values are taken as 0.
    void SetRadius(float radius) { radius_ = radius > 0 ? radius : 0; }

protected:
    /// A ray that starts inside the sphere does not hit it.
    bool IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const override;

private:
    Vec3 center_{};
    float radius_ = 0.5f;
};

}  // namespace engine
