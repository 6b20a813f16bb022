#pragma once
// Turns a navigation agent's arrival into observable booleans: true once the agent has reached the end
// of a complete path, false again when a new path starts. Edge-triggered: a value is published only
// when the arrival state changes.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/reactive/observer.h"
#include "population/observable.h"

namespace engine {
class NavMeshAgent;
}

namespace game {

/// Publishes the arrival of the NavMeshAgent beside it to every observable handed out by OnComplete.
/// Its per-frame check runs only while somebody holds such an observable, so the thousands of people
/// that carry one cost nothing until then.
class NavAgentObservable : public engine::Component {
public:
    /// A new observable of arrivals: its subscribers receive the current arrival state at once and every
    /// change afterwards. Disposing any of its subscriptions lets the component forget it.
    std::shared_ptr<Observable<bool>> OnComplete();
    /// Runs the per-frame check exactly while observables are handed out or held.
    void UpdateRunStatus();
    /// True when the agent's path is complete and nothing of it is left to walk.
    bool CheckComplete();

    /// The arrival state last seen.
    bool complete() const { return complete_; }
    size_t observerCount() const { return completeObservers_.size(); }

    const char* TypeName() const override { return "NavAgentObservable"; }

protected:
    void Start() override;
    void Update() override;

private:
    engine::NavMeshAgent* Agent();

    std::vector<std::shared_ptr<Observable<bool>>> completeObservers_;
    std::vector<std::shared_ptr<Observable<bool>>> toAdd_;
    std::vector<std::shared_ptr<Observable<bool>>> toRemove_;
    engine::NavMeshAgent* agent_ = nullptr;
    bool complete_ = false;
};

}  // namespace game
