#include "engine/nav/navigation.h"

#include <limits>
#include <span>
#include <stdexcept>

#include "engine/core/engine_loop.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"

namespace engine {

Navigation::Navigation(EngineLoop& loop) : loop_(loop) {
    if (current_) throw std::logic_error("a Navigation already exists; make one per EngineLoop");
    current_ = this;
    phaseId_ = loop.AddPhaseCallback(LoopPhase::Navigation, [this] { Step(Time::deltaTime()); });
}

Navigation::~Navigation() {
    if (EngineLoop::Current() == &loop_) loop_.RemovePhaseCallback(phaseId_);
    // Components that outlive us keep their settings and become inert.
    for (NavMeshAgent* owner : owners_)
        if (owner) {
            owner->navigation_ = nullptr;
            owner->id_ = {};
        }
    current_ = nullptr;
}

void Navigation::Step(float dt) {
    agents_.Update(dt);
    const std::span<const uint32_t> moved = agents_.MovedAgents();
    const std::span<const NavAgentSystem::MovedPose> poses = agents_.MovedPoses();
    // Poses come from the agents in one run; the transforms are scattered over the heap, so each is asked
    // for well ahead of its write (a miss to memory outlasts a few walkers' work), and the slot's record
    // that points at it further ahead still.
    constexpr size_t kAhead = 16, kRecordAhead = 2 * kAhead;
    const size_t n = moved.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kRecordAhead < n) __builtin_prefetch(&written_[moved[i + kRecordAhead]]);
        if (i + kAhead < n)
            if (const Transform* t = written_[moved[i + kAhead]].transform) t->PrefetchPose();
        Written& w = written_[moved[i]];
        if (!w.transform) continue;
        // A walker going straight keeps its facing: its rotation is written only when it turned.
        const float yaw = poses[i].yaw;
        const bool turned = !(w.yaw == yaw);
        w.yaw = yaw;
        NavMeshAgent::SyncTransform(*w.transform, poses[i].pos, yaw, turned);
    }
}

NavAgentId Navigation::Attach(NavMeshAgent* agent, Vec3 position, const NavAgentParams& params) {
    NavAgentId id = agents_.Create(position, params);
    if (owners_.size() <= id.index) {
        owners_.resize(id.index + 1, nullptr);
        written_.resize(id.index + 1);
    }
    owners_[id.index] = agent;
    written_[id.index] = {&agent->transform(), std::numeric_limits<float>::quiet_NaN()};  // the first move writes it
    return id;
}

void Navigation::Detach(NavAgentId id) {
    if (!agents_.IsValid(id)) return;
    owners_[id.index] = nullptr;
    written_[id.index].transform = nullptr;
    agents_.Release(id);
}

}  // namespace engine
