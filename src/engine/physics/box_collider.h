#pragma once
// An oriented box collider.

#include "engine/physics/collider.h"

namespace engine {

/// A box of `size` around `center`, both in the object's local space, so it turns and stretches with the
/// object's world rotation and scale (parents included).
class BoxCollider : public Collider {
public:
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 center) { center_ = center; }
    Vec3 size() const { return size_; }
    /// Negative components are taken by their magnitude.
    void SetSize(Vec3 size) {
        size_ = {size.x < 0 ? -size.x : size.x, size.y < 0 ? -size.y : size.y, size.z < 0 ? -size.z : size.z};
    }

protected:
    /// A ray that starts inside the box does not hit it.
    bool IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const override;

private:
    Vec3 center_{};
    Vec3 size_{1, 1, 1};
};

}  // namespace engine
