#pragma once
// Keeps the analytics service alive across scenes: its object survives scene loads and the service is
// initialised once per process, however many scenes carry one.

#include "engine/core/component.h"
#include "engine/core/context.h"

namespace game {

/// Survives scene loads and initialises the analytics service once.
class GAFix : public engine::Component {
public:
    /// Whether some GAFix already initialised the service in this process.
    static bool initialized() { return run().initialized; }
    /// Forgets the initialisation (tests with a fresh service).
    static void ResetForTests() { run().ResetForTests(); }

protected:
    void Awake() override;

private:
    /// Whether the fix has run in this process.
    struct RunState {
        bool initialized = false;
        void ResetForTests() { initialized = false; }
    };
    static RunState& run() { return engine::Context::Get<RunState>(); }
};

}  // namespace game
