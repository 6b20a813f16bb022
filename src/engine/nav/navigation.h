#pragma once
// The game's navigation: the navmesh surface and every agent, stepped in the loop's navigation phase
// (after tweens, before LateUpdate). One exists at a time, next to the EngineLoop; Current() finds it.

#include <cstdint>
#include <vector>

#include "engine/nav/nav_agent_system.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

class EngineLoop;
class NavMeshAgent;
class Transform;

/// Owns the NavMesh and the NavAgentSystem, steps the agents by the game delta every frame, and
/// writes the transforms of the agents that moved (and only those).
class Navigation {
public:
    /// Registers with `loop`'s navigation phase and becomes Current(). [Limit: one at a time]
    explicit Navigation(EngineLoop& loop);
    ~Navigation();
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    static Navigation* Current() { return current_; }
    /// Tells this navigation from every other made in the process (one made later at the same address
    /// included), so that agent ids kept elsewhere can be known to belong to it.
    uint64_t serial() const { return serial_; }

    NavMesh& navMesh() { return navMesh_; }
    NavAgentSystem& agents() { return agents_; }

    /// One navigation step: agents move by `dt` game seconds, then moved agents' transforms are written.
    void Step(float dt);

private:
    friend class NavMeshAgent;
    NavAgentId Attach(NavMeshAgent* agent, Vec3 position, const NavAgentParams& params);
    void Detach(NavAgentId id);

    static inline Navigation* current_ = nullptr;
    static inline uint64_t made_ = 0;
    const uint64_t serial_ = ++made_;
    EngineLoop& loop_;
    int phaseId_ = 0;
    NavMesh navMesh_;
    NavAgentSystem agents_{navMesh_};
    std::vector<NavMeshAgent*> owners_;  // by agent slot
    // By agent slot, what the write-back reads: the owner's transform (its object's, fixed for the
    // component's life), so that a moved walker costs one object's cache lines instead of three, and the
    // yaw last written to its rotation.
    struct Written {
        Transform* transform = nullptr;
        float yaw = 0;
    };
    std::vector<Written> written_;
};

}  // namespace engine
