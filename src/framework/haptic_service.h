#pragma once
// The game's switchable haptics: every button, collected coin and speed-up tap asks for Impact(Medium).
// The switch is not saved: every run starts with haptics on.

#include "framework/haptic_manager.h"

namespace game {

/// The game's haptics front (one instance, bound by the composition root), switchable by the player.
class HapticService {
public:
    /// Makes its own HapticManager (enabled, platform back end).
    HapticService();

    bool HapticActive() const { return active_; }
    void SetHapticsActive(bool active) { active_ = active; }

    /// A light impact.
    void Click();
    void Impact(HapticImpactType type);
    void Notification(HapticNotificationType type);

    HapticManager& hapticManager() { return hapticManager_; }

private:
    HapticManager hapticManager_;
    bool active_ = true;
};

}  // namespace game
