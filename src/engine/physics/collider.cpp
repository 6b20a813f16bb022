/*
 * Checks and normalises a ray before handing it to the shape's own IntersectRay, and ties the
 * collider's place in the PhysicsWorld to its enable, disable and destroy events.
 */
#include "engine/physics/collider.h"

#include <cmath>

#include "engine/physics/physics_world.h"

namespace engine {
namespace {
bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    // Written as a negation so that a NaN distance is refused too; infinity passes.
    if (!(maxDistance > 0) || !Finite(ray.origin) || !Finite(ray.direction)) return false;
    const Ray unit(ray.origin, ray.direction);            // a hand-filled Ray may not be unit length
    if (unit.direction.SqrLength() < 0.5f) return false;  // zero direction
    // A local result keeps the caller's hit unchanged on a miss.
    RaycastHit h;
    if (!IntersectRay(unit, maxDistance, h)) return false;
    h.collider = const_cast<Collider*>(this);
    hit = h;
    return true;
}

void Collider::OnEnable() {
    PhysicsWorld::Get().Add(this);
}
void Collider::OnDisable() {
    PhysicsWorld::Get().Remove(this);
}
void Collider::OnDestroy() {
    PhysicsWorld::Get().Remove(this);
}

}  // namespace engine
