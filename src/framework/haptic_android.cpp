/*
 * Turns each haptic request into at most one bridge vibration, chosen from the profile table. Both
 * switches and the inline selection call end in Vibrate, which drops the request while the
 * previous window is open and otherwise plays it and opens a new window.
 */
#include "framework/haptic_android.h"

#include "engine/core/time.h"

namespace game {

// The bridge is kept by reference, so one passed in must outlive this object.
HapticAndroid::HapticAndroid(int32_t cooldownTime, Profiles profiles, engine::INativeBridge* bridge)
    : bridge_(bridge ? *bridge : engine::NativeBridge()),
      profiles_(profiles),
      cooldownTime_(cooldownTime),
      hapticSupported_(bridge_.HapticSupported()) {}

void HapticAndroid::HapticNotification(HapticNotificationType type) {
    switch (type) {
        case HapticNotificationType::Success: Vibrate(profiles_.success); return;
        case HapticNotificationType::Warning: Vibrate(profiles_.warning); return;
        case HapticNotificationType::Error: Vibrate(profiles_.error); return;
    }
}

void HapticAndroid::HapticImpact(HapticImpactType type) {
    switch (type) {
        case HapticImpactType::Light: Vibrate(profiles_.lightImpact); return;
        case HapticImpactType::Medium: Vibrate(profiles_.mediumImpact); return;
        case HapticImpactType::Heavy: Vibrate(profiles_.heavyImpact); return;
    }
}

bool HapticAndroid::onCooldown() const {
    return onCooldown_ && engine::Time::unscaledTimeAsDouble() < cooldownEnds_;
}

void HapticAndroid::Vibrate(const HapticProfile& profile) {
    if (onCooldown()) return;
    bridge_.Vibrate(profile.milliseconds, profile.strength);
    onCooldown_ = true;
    // Converts milliseconds to seconds: an 80 ms profile with a 45 ms cooldown blocks requests for
    // 0.125 s.
    cooldownEnds_ = engine::Time::unscaledTimeAsDouble() + (profile.milliseconds + cooldownTime_) / 1000.0;
}

}  // namespace game
