#pragma once
// The set of colliders ray casts look at. Colliders enter it on OnEnable and leave it on OnDisable/OnDestroy;
// an EngineLoop's destructor destroys every object, so the set only ever holds the current loop's colliders.

#include <cstddef>
#include <vector>

namespace engine {

class Collider;

/// Process-wide list of the enabled colliders on active objects, with O(1) add and remove.
class PhysicsWorld {
public:
    static PhysicsWorld& Get();

    void Add(Collider* collider);
    void Remove(Collider* collider);
    const std::vector<Collider*>& colliders() const { return colliders_; }
    size_t size() const { return colliders_.size(); }

private:
    std::vector<Collider*> colliders_;
};

}  // namespace engine
