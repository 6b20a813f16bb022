#include "engine/physics/physics_world.h"

#include "engine/core/context.h"
#include "engine/physics/collider.h"

namespace engine {

PhysicsWorld& PhysicsWorld::Get() {
    // Only mirrors the live colliders, which leave it during teardown: nothing to reset.
    return Context::Get<PhysicsWorld>();
}

void PhysicsWorld::Add(Collider* collider) {
    if (collider->worldSlot_ >= 0) return;
    collider->worldSlot_ = static_cast<int32_t>(colliders_.size());
    colliders_.push_back(collider);
}

void PhysicsWorld::Remove(Collider* collider) {
    const int32_t slot = collider->worldSlot_;
    if (slot < 0) return;
    Collider* last = colliders_.back();
    colliders_[static_cast<size_t>(slot)] = last;
    last->worldSlot_ = slot;
    colliders_.pop_back();
    collider->worldSlot_ = -1;
}

}  // namespace engine
