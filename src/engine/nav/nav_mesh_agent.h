#pragma once
// The navigation agent component: walks its object over the navmesh. A thin handle on one agent of
// the Navigation's NavAgentSystem, made when the component is enabled and freed when it is disabled
// or destroyed (the object stays where it is). While the agent walks, the navigation step writes the
// object's position and turns it towards its velocity; a standing agent costs nothing per frame.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/nav/nav_agent_system.h"

namespace engine {

class Navigation;

/// Moves a GameObject along the navmesh towards a destination, keeping clear of other walkers.
class NavMeshAgent : public Component {
public:
    NavMeshAgent() = default;
    ~NavMeshAgent() override;

    /// Plans a path from where the object stands; the answer is pathStatus() at once. False when no
    /// path could be made (Invalid): the agent is disabled, off the mesh, or nothing walkable is near
    /// the destination. Callers may pass any height.
    bool SetDestination(Vec3 destination);
    /// Moves the object onto the nearest walkable point of `position` (the object goes to `position`
    /// itself when none is near, and the agent is then off the mesh). Drops the path.
    bool Warp(Vec3 position);
    void ResetPath();

    /// [Units: wu] Distance left along the path; 0 without a path and once arrived.
    float remainingDistance() const;
    NavPathStatus pathStatus() const;
    bool hasPath() const;
    bool isOnNavMesh() const;
    /// Stopped: stands but keeps its path; clearing it walks on.
    bool isStopped() const;
    void SetIsStopped(bool stopped);
    Vec3 destination() const;
    Vec3 velocity() const;

    /// Settings; they apply at once to a live agent and are kept while the component is disabled.
    int avoidancePriority() const { return params_.avoidancePriority; }
    void SetAvoidancePriority(int priority);
    float speed() const { return params_.speed; }
    void SetSpeed(float speed);
    float acceleration() const { return params_.acceleration; }
    void SetAcceleration(float acceleration);
    float angularSpeed() const { return params_.angularSpeed; }
    void SetAngularSpeed(float degreesPerSecond);
    float stoppingDistance() const { return params_.stoppingDistance; }
    void SetStoppingDistance(float distance);
    float radius() const { return params_.radius; }
    void SetRadius(float radius);
    bool autoBraking() const { return params_.autoBraking; }
    void SetAutoBraking(bool braking);

    /// The agent in the system (empty while disabled or without a Navigation).
    NavAgentId id() const { return id_; }
    /// Asks for what enabled() and remainingDistance() read of the component (a hint, for a pass over
    /// many agents): its first line and the one its id ends in, which can be the next.
    void Prefetch() const {
        __builtin_prefetch(this);
        __builtin_prefetch(reinterpret_cast<const char*>(&id_ + 1) - 1);
    }

    const char* TypeName() const override { return "NavMeshAgent"; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Navigation;
    NavAgentSystem* System() const;
    void ApplyParams();
    void Release();
    /// Written by the navigation step for agents that moved; the rotation only when `turned`.
    static void SyncTransform(Transform& t, Vec3 position, float yawDegrees, bool turned);

    Navigation* navigation_ = nullptr;
    NavAgentId id_;
    NavAgentParams params_;
    NavPathStatus lastStatus_ = NavPathStatus::Invalid;
    bool stopped_ = false;
};

}  // namespace engine
