#include "engine/physics/physics.h"

#include "engine/core/engine_loop.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

// Calls f(collider) for each collider a cast may consider.
template <class F>
void ForEachCandidate(LayerMask layerMask, F&& f) {
    EngineLoop* loop = EngineLoop::Current();
    const Scene* scene = loop ? &loop->scene() : nullptr;
    for (Collider* c : PhysicsWorld::Get().colliders()) {
        const GameObject& object = c->gameObject();
        if (!layerMask.Contains(object.layer())) continue;
        if (c->destroyRequested() || object.destroyRequested()) continue;
        if (scene && &object.scene() != scene) continue;
        f(c);
    }
}

}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask layerMask) {
    bool found = false;
    RaycastHit best;
    float limit = maxDistance;
    ForEachCandidate(layerMask, [&](Collider* c) {
        RaycastHit h;
        if (c->Raycast(ray, h, limit) && (!found || h.distance < best.distance)) {
            best = h;
            limit = h.distance;  // nothing farther can win
            found = true;
        }
    });
    if (found) hit = best;
    return found;
}

int Physics::RaycastNonAlloc(const Ray& ray, RaycastHit* buffer, int capacity, float maxDistance,
                             LayerMask layerMask) {
    if (!buffer || capacity <= 0) return 0;
    int count = 0;
    ForEachCandidate(layerMask, [&](Collider* c) {
        // Once the buffer is full, only hits nearer than its farthest entry can get in.
        const float limit = count == capacity ? buffer[capacity - 1].distance : maxDistance;
        RaycastHit h;
        if (!c->Raycast(ray, h, limit)) return;
        if (count == capacity && h.distance >= buffer[capacity - 1].distance) return;
        // Insertion into the sorted prefix: casts see few hits, and capacity is small (64 for taps).
        int i = count < capacity ? count++ : capacity - 1;
        while (i > 0 && buffer[i - 1].distance > h.distance) {
            buffer[i] = buffer[i - 1];
            --i;
        }
        buffer[i] = h;
    });
    return count;
}

int Physics::colliderCount() {
    return static_cast<int>(PhysicsWorld::Get().size());
}

}  // namespace engine
