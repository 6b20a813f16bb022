#pragma once
// The kinds of vibration the game asks for, and the (length, strength) profile a back end plays for each.

#include <cstdint>

namespace game {

/// Strength class of an impact vibration (taps, coins).
enum class HapticImpactType : int32_t { Light = 0, Medium = 1, Heavy = 2 };

/// Kind of a notification vibration.
enum class HapticNotificationType : int32_t { Success = 0, Warning = 1, Error = 2 };

/// One vibration as the native plugin plays it.
struct HapticProfile {
    int32_t milliseconds = 0;  // length; also how long the back end stays on cooldown
    int32_t strength = 0;      // the plugin's scale, 0..255
    bool operator==(const HapticProfile&) const = default;
};

}  // namespace game
