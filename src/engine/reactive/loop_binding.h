#pragma once
// Keeps an engine subsystem (tweens, timers, input) hooked into whichever EngineLoop is current. Tests make
// a fresh loop per test, often at the same address, so a subsystem cannot tell loops apart by pointer; the
// binding learns of a loop's end from the destruction of the callback it registered there.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/engine_loop.h"

namespace engine {

/// One phase callback kept registered on the current loop, with a notice when that loop goes away.
class LoopBinding {
public:
    /// `onPhase` runs every frame at `phase`; `onLoopEnd` runs when the bound loop is destroyed (its state
    /// belongs to that loop's world and should be dropped silently).
    LoopBinding(LoopPhase phase, std::function<void()> onPhase, std::function<void()> onLoopEnd);
    ~LoopBinding();
    LoopBinding(const LoopBinding&) = delete;
    LoopBinding& operator=(const LoopBinding&) = delete;

    /// Registers on the current loop unless already bound to it. Returns false when no loop exists.
    bool Ensure();
    /// Like Ensure, but throws std::logic_error naming `user` when no loop exists.
    void Require(const char* user);
    bool bound() const { return !token_.expired(); }
    /// Changes every time the binding attaches to a new loop; 0 before the first.
    uint64_t epoch() const { return epoch_; }

private:
    struct Token {
        LoopBinding* owner;
        ~Token();
    };
    LoopPhase phase_;
    std::function<void()> onPhase_, onLoopEnd_;
    std::weak_ptr<Token> token_;
    int callbackId_ = 0;
    uint64_t epoch_ = 0;
};

/// A number that identifies the current loop among all loops of the process (0 when none runs). Lets a
/// disposable made in one loop's world tell whether that world still exists.
uint64_t CurrentLoopEpoch();

}  // namespace engine
