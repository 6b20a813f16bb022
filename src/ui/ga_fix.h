#pragma once
// Keeps the analytics service alive across scenes: its object survives scene loads and the service is
// initialised once per process, however many scenes carry one.

#include "engine/core/component.h"

namespace game {

/// Survives scene loads and initialises the analytics service once.
class GAFix : public engine::Component {
public:
    /// Whether some GAFix already initialised the service in this process.
    static bool initialized() { return initialized_; }
    /// Forgets the initialisation (tests with a fresh service).
    static void ResetForTests() { initialized_ = false; }

protected:
    void Awake() override;

private:
    static inline bool initialized_ = false;
};

}  // namespace game
