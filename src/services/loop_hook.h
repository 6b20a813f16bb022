#pragma once
// A frame-loop phase callback owned by a service: registered on construction, removed on destruction.

#include <functional>

#include "engine/core/engine_loop.h"

namespace game {

/// Runs a service's per-frame work in one phase of the loop for as long as the hook lives.
class LoopHook {
public:
    LoopHook(engine::EngineLoop& loop, engine::LoopPhase phase, std::function<void()> onFrame)
        : loop_(&loop), id_(loop.AddPhaseCallback(phase, std::move(onFrame))) {}
    ~LoopHook() {
        // A service may outlive the loop it was made with (it dies at the end of a test or run).
        if (engine::EngineLoop::Current() == loop_) loop_->RemovePhaseCallback(id_);
    }
    LoopHook(const LoopHook&) = delete;
    LoopHook& operator=(const LoopHook&) = delete;

private:
    engine::EngineLoop* loop_;
    int id_;
};

}  // namespace game
