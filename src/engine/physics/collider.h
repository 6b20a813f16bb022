#pragma once
// Base of the shapes ray casts can hit. A collider is in the physics world exactly while it is enabled on an
// active object (OnEnable .. OnDisable), so deactivated people and pooled bubbles are never hit.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/physics/ray.h"

namespace engine {

/// A shape on its object's layer that Physics ray casts can hit. The shape follows the object's transform
/// (position, rotation, scale, parents) at the moment of the cast.
class Collider : public Component {
public:
    /// Casts against this collider alone, whatever its layer or state. maxDistance in world units.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
    /// True while the collider is in the physics world.
    bool registered() const { return worldSlot_ >= 0; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Shape test for a valid ray (unit direction, finite numbers) and maxDistance > 0. Fills point, normal
    /// and distance (and triangleIndex where it applies); the caller sets collider.
    virtual bool IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;

private:
    friend class PhysicsWorld;
    int32_t worldSlot_ = -1;
};

}  // namespace engine
