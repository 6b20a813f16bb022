#pragma once
// The framework's front for haptics: forwards requests to a back end only when the device supports
// haptics and they are enabled.

#include <memory>

#include "framework/haptic_native.h"

namespace game {

/// Gate over an IHapticNative: requests pass only while HapticOn().
class HapticManager {
public:
    /// The milliseconds of silence the default back end keeps after each vibration.
    static constexpr int32_t kDefaultCooldownMs = 45;

    /// Without a back end, makes the platform one: HapticAndroid(45) over the process's native bridge.
    explicit HapticManager(bool hapticEnabled, std::unique_ptr<IHapticNative> hapticNative = nullptr);

    bool HapticSupported() const { return hapticNative_->HapticSupported(); }
    bool HapticEnabled() const { return hapticEnabled_; }
    bool HapticOn() const { return HapticSupported() && HapticEnabled(); }

    void HapticSelection();
    void HapticNotification(HapticNotificationType feedbackType);
    void HapticImpact(HapticImpactType feedbackType);

    IHapticNative& hapticNative() { return *hapticNative_; }

private:
    std::unique_ptr<IHapticNative> hapticNative_;
    bool hapticEnabled_;
};

}  // namespace game
