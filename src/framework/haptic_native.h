#pragma once
// What a haptic back end offers; HapticManager gates requests and forwards them to one of these.

#include "framework/haptic_types.h"

namespace game {

/// A haptic back end (the phone plugin's profiles and cooldown, or a test double).
class IHapticNative {
public:
    virtual ~IHapticNative() = default;
    virtual bool HapticSupported() const = 0;
    virtual void HapticSelection() = 0;
    virtual void HapticNotification(HapticNotificationType type) = 0;
    virtual void HapticImpact(HapticImpactType type) = 0;
};

}  // namespace game
