/*
 * Polls the agent for arrival and publishes each change to the observables handed out by
 * OnComplete. New and disposed observables wait in toAdd_ and toRemove_ until the next Update
 * merges them into the main list. Whether the component is enabled follows from toAdd_ and the
 * main list, so changes to them are followed by UpdateRunStatus where the polling may have to
 * start or stop.
 */
#include "population/nav_agent_observable.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/nav/nav_mesh_agent.h"

namespace game {

engine::NavMeshAgent* NavAgentObservable::Agent() {
    // Looked up on demand, because OnComplete may be called before Start has run.
    if (!agent_) agent_ = gameObject().GetComponent<engine::NavMeshAgent>();
    return agent_;
}

void NavAgentObservable::Start() {
    agent_ = gameObject().GetComponent<engine::NavMeshAgent>();
    UpdateRunStatus();
}

std::shared_ptr<Observable<bool>> NavAgentObservable::OnComplete() {
    // While nobody listened the check did not run; refresh it so the new subscriber starts from the truth.
    if (!enabled()) complete_ = CheckComplete();
    auto observable = std::make_shared<Observable<bool>>(complete_);
    toAdd_.push_back(observable);
    UpdateRunStatus();
    engine::Ref<NavAgentObservable> self(this);
    // The observable owns this callback, so a shared pointer here would form a cycle and keep it
    // alive for good. The Ref covers the opposite case, a component that is destroyed before its
    // observables.
    std::weak_ptr<Observable<bool>> weak = observable;
    observable->SetOnDispose([self, weak] {
        NavAgentObservable* owner = self.Get();
        std::shared_ptr<Observable<bool>> o = weak.lock();
        if (!owner || !o) return;
        owner->toRemove_.push_back(std::move(o));
        owner->UpdateRunStatus();
    });
    return observable;
}

void NavAgentObservable::UpdateRunStatus() {
    SetEnabled(!toAdd_.empty() || !completeObservers_.empty());
}

bool NavAgentObservable::CheckComplete() {
    engine::NavMeshAgent* agent = Agent();
    return agent && agent->pathStatus() == engine::NavPathStatus::Complete && agent->remainingDistance() <= 0;
}

void NavAgentObservable::Update() {
    if (!toRemove_.empty()) {
        std::vector<std::shared_ptr<Observable<bool>>> kept;
        // Rebuilding the list drops disposed observables and also any duplicate, so none is told
        // twice.
        for (auto& o : completeObservers_)
            if (std::find(toRemove_.begin(), toRemove_.end(), o) == toRemove_.end() &&
                std::find(kept.begin(), kept.end(), o) == kept.end())
                kept.push_back(o);
        completeObservers_ = std::move(kept);
        toRemove_.clear();
        // Nobody left to tell: stop the per-frame check until the next OnComplete.
        if (completeObservers_.empty() && toAdd_.empty()) {
            UpdateRunStatus();
            return;
        }
    }
    if (!toAdd_.empty()) {
        completeObservers_.insert(completeObservers_.end(), toAdd_.begin(), toAdd_.end());
        toAdd_.clear();
    }
    const bool now = CheckComplete();
    if (now == complete_) return;
    engine::Log::Info(now ? "true" : "false");
    complete_ = now;
    // Copied: a subscriber may ask for another observable while it is told.
    const auto observers = completeObservers_;
    for (const auto& o : observers) o->Publish(now);
}

}  // namespace game
