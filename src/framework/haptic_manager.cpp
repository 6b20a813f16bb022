/*
 * Checks HapticOn() afresh on every request and silently drops it when false, so the back end
 * receives only requests that pass the gate.
 */
#include "framework/haptic_manager.h"

#include "framework/haptic_android.h"

namespace game {

// A null back end is replaced here, so the other methods dereference hapticNative_ without a
// check.
HapticManager::HapticManager(bool hapticEnabled, std::unique_ptr<IHapticNative> hapticNative)
    : hapticNative_(hapticNative ? std::move(hapticNative) : std::make_unique<HapticAndroid>(kDefaultCooldownMs)),
      hapticEnabled_(hapticEnabled) {}

void HapticManager::HapticSelection() {
    if (HapticOn()) hapticNative_->HapticSelection();
}

void HapticManager::HapticNotification(HapticNotificationType feedbackType) {
    if (HapticOn()) hapticNative_->HapticNotification(feedbackType);
}

void HapticManager::HapticImpact(HapticImpactType feedbackType) {
    if (HapticOn()) hapticNative_->HapticImpact(feedbackType);
}

}  // namespace game
