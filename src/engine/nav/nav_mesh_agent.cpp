/*
 * Ties a game object to one agent in the navigation's agent system. Enabling attaches the agent
 * and copies the object's pose and settings into it; disabling, destroying or destructing the
 * component detaches it again. Between those points the calls go through System(), which is null
 * without a live agent, and then fall back to values kept in the component or to neutral ones.
 * Settings and the stopped flag can therefore be changed before an agent exists.
 */
#include "engine/nav/nav_mesh_agent.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/nav/navigation.h"

namespace engine {

NavMeshAgent::~NavMeshAgent() {
    Release();
}

NavAgentSystem* NavMeshAgent::System() const {
    return navigation_ && id_ ? &navigation_->agents() : nullptr;
}

void NavMeshAgent::OnEnable() {
    navigation_ = Navigation::Current();
    if (!navigation_) {
        Log::Warning("NavMeshAgent on \"" + name() +
                     "\": there is no Navigation, so the agent stays off the mesh");
        return;
    }
    Transform& t = transform();
    id_ = navigation_->Attach(this, t.position(), params_);
    NavAgentSystem& sys = navigation_->agents();
    // Read back so that the getters report the values actually in force.
    params_ = sys.Params(id_);  // as clamped to their limits
    Vec3 f = t.forward();
    // Yaw is measured from +z towards +x: forward (0,0,1) gives 0 degrees and (1,0,0) gives 90. A
    // forward pointing straight up or down has no heading, so the yaw is left alone.
    if (f.x != 0 || f.z != 0) sys.SetYaw(id_, std::atan2(f.x, f.z) * kRad2Deg);
    // Attaching may have placed the agent on a nearby mesh point, so the object follows it; off
    // the mesh the object stays put.
    if (sys.IsOnNavMesh(id_)) t.SetPosition(sys.Position(id_));
    // Carries over a SetIsStopped call made while the component was disabled.
    if (stopped_) sys.SetStopped(id_, true);
}

void NavMeshAgent::OnDisable() {
    Release();
}

void NavMeshAgent::OnDestroy() {
    Release();
}

// Reached from OnDisable, OnDestroy and the destructor, possibly in succession; clearing
// navigation_ makes the later calls do nothing.
void NavMeshAgent::Release() {
    if (!navigation_) return;
    if (id_) {
        // Must be read before Detach, because pathStatus() answers from this copy once the agent
        // is gone.
        lastStatus_ = navigation_->agents().PathStatus(id_);
        navigation_->Detach(id_);
    }
    id_ = {};
    navigation_ = nullptr;
    stopped_ = false;  // a new agent starts walking freely, as after a pool lease
}

bool NavMeshAgent::SetDestination(Vec3 destination) {
    NavAgentSystem* sys = System();
    if (!sys) {
        lastStatus_ = NavPathStatus::Invalid;
        return false;
    }
    // The object may have been moved by hand while standing (nothing syncs a standing agent per
    // frame): plan from where the object is.
    Vec3 here = transform().position(), agentPos = sys->Position(id_);
    // Only x and z are compared, so a mere height difference doesn't warp the agent: an object
    // moved 0.5 sideways does, one lifted by 2 doesn't.
    if (std::hypot(here.x - agentPos.x, here.z - agentPos.z) > 0.01f) sys->Warp(id_, here);
    lastStatus_ = sys->SetDestination(id_, destination);
    return lastStatus_ != NavPathStatus::Invalid;
}

bool NavMeshAgent::Warp(Vec3 position) {
    NavAgentSystem* sys = System();
    if (!sys) {
        // Without an agent the object is still moved, but the result is false because it was not
        // put on a mesh.
        transform().SetPosition(position);
        return false;
    }
    bool ok = sys->Warp(id_, position);
    // Taken from the agent rather than the argument, as the landing point can differ from the
    // requested one.
    transform().SetPosition(sys->Position(id_));
    return ok;
}

void NavMeshAgent::ResetPath() {
    if (NavAgentSystem* sys = System()) sys->ResetPath(id_);
}

float NavMeshAgent::remainingDistance() const {
    NavAgentSystem* sys = System();
    return sys ? sys->RemainingDistance(id_) : 0.0f;
}

NavPathStatus NavMeshAgent::pathStatus() const {
    NavAgentSystem* sys = System();
    return sys ? sys->PathStatus(id_) : lastStatus_;
}

bool NavMeshAgent::hasPath() const {
    NavAgentSystem* sys = System();
    return sys && sys->HasPath(id_);
}

bool NavMeshAgent::isOnNavMesh() const {
    NavAgentSystem* sys = System();
    return sys && sys->IsOnNavMesh(id_);
}

bool NavMeshAgent::isStopped() const {
    return stopped_;
}

// The flag is stored even without an agent and reaches the next one in OnEnable; Release clears
// it.
void NavMeshAgent::SetIsStopped(bool stopped) {
    stopped_ = stopped;
    if (NavAgentSystem* sys = System()) sys->SetStopped(id_, stopped);
}

// Without an agent the object's own position is returned, so a caller measuring the way to go gets
// zero.
Vec3 NavMeshAgent::destination() const {
    NavAgentSystem* sys = System();
    return sys ? sys->Destination(id_) : transform().position();
}

Vec3 NavMeshAgent::velocity() const {
    NavAgentSystem* sys = System();
    return sys ? sys->Velocity(id_) : Vec3{};
}

// Each setter below changes its field in params_ and then calls this. With no agent the raw value
// simply waits, and is clamped when OnEnable attaches one.
void NavMeshAgent::ApplyParams() {
    if (NavAgentSystem* sys = System()) {
        sys->SetParams(id_, params_);
        params_ = sys->Params(id_);  // as clamped to their limits
    }
}

void NavMeshAgent::SetAvoidancePriority(int priority) {
    params_.avoidancePriority = priority;
    ApplyParams();
}
void NavMeshAgent::SetSpeed(float speed) {
    params_.speed = speed;
    ApplyParams();
}
void NavMeshAgent::SetAcceleration(float acceleration) {
    params_.acceleration = acceleration;
    ApplyParams();
}
void NavMeshAgent::SetAngularSpeed(float degreesPerSecond) {
    params_.angularSpeed = degreesPerSecond;
    ApplyParams();
}
void NavMeshAgent::SetStoppingDistance(float distance) {
    params_.stoppingDistance = distance;
    ApplyParams();
}
void NavMeshAgent::SetRadius(float radius) {
    params_.radius = radius;
    ApplyParams();
}
void NavMeshAgent::SetAutoBraking(bool braking) {
    params_.autoBraking = braking;
    ApplyParams();
}

void NavMeshAgent::SyncTransform(Transform& t, Vec3 position, float yawDegrees, bool turned) {
    if (!turned) {
        t.SetPositionAndRotation(position, nullptr);
        return;
    }
    // The new rotation is a pure turn about the up axis, replacing any pitch or roll the object
    // had.
    const Quat facing = Quat::AngleAxis(yawDegrees, Vec3::Up());
    t.SetPositionAndRotation(position, &facing);
}

}  // namespace engine
