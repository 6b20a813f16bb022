#pragma once
// The haptic back end over the native plugin: a table of vibration profiles, and a short cooldown after each
// vibration so that vibrations never overlap (requests during it are dropped, not queued). The cooldown
// follows real time, so haptics keep working while the game is paused.

#include <cstdint>

#include "engine/platform/native_bridge.h"
#include "framework/haptic_native.h"

namespace game {

/// The profile HapticAndroid plays for each kind of request; a field left alone keeps the default.
struct HapticProfiles {
    HapticProfile success{100, 120};
    HapticProfile warning{120, 200};
    HapticProfile error{180, 220};
    HapticProfile lightImpact{20, 40};
    HapticProfile mediumImpact{40, 120};
    HapticProfile heavyImpact{80, 255};
    HapticProfile select{10, 5};
};

/// IHapticNative that plays profiles through the native bridge's "vibrate", one at a time.
class HapticAndroid final : public IHapticNative {
public:
    using Profiles = HapticProfiles;

    /// `cooldownTime`: extra milliseconds of silence after every vibration. `bridge`: the plugin to call
    /// (default: the process's NativeBridge()); asked "hapticSupported" once, here.
    explicit HapticAndroid(int32_t cooldownTime, Profiles profiles = {}, engine::INativeBridge* bridge = nullptr);

    bool HapticSupported() const override { return hapticSupported_; }
    void HapticSelection() override { Vibrate(profiles_.select); }
    void HapticNotification(HapticNotificationType type) override;
    void HapticImpact(HapticImpactType type) override;

    const Profiles& profiles() const { return profiles_; }
    /// True while a vibration and its cooldown run.
    bool onCooldown() const;

private:
    void Vibrate(const HapticProfile& profile);

    engine::INativeBridge& bridge_;
    Profiles profiles_;
    int32_t cooldownTime_;
    double cooldownEnds_ = 0;  // real seconds since start-up
    bool onCooldown_ = false;
    bool hapticSupported_;
};

}  // namespace game
