#pragma once
// The device's native plugin for vibration and screen properties, as the game calls it. On a phone this is
// the platform's plugin; the desktop program installs the SDL back end's (game-controller rumble or a log
// line, display info); without one it is a LoggingNativeBridge; tests install a recording bridge. Callers take the process's bridge from NativeBridge().

#include <cstdint>

namespace engine {

/// The native plugin's calls, one method per call name ("hapticSupported", "vibrate", "getScreen...").
class INativeBridge {
public:
    virtual ~INativeBridge() = default;
    /// "hapticSupported": whether the device can vibrate at all.
    virtual bool HapticSupported() = 0;
    /// "vibrate": one vibration of `milliseconds` at `strength` (0..255, the plugin's scale).
    virtual void Vibrate(int32_t milliseconds, int32_t strength) = 0;
    /// "getScreenScaleFactor": pixels per logical unit of the screen.
    virtual float GetScreenScaleFactor() = 0;
    /// "getScreenWidth", "getScreenHeight": the screen's size in pixels.
    virtual int32_t GetScreenWidth() = 0;
    virtual int32_t GetScreenHeight() = 0;
};

/// The bridge installed with SetNativeBridge, else a LoggingNativeBridge (made on first use).
INativeBridge& NativeBridge();
/// Installs `bridge` for the whole process (not owned; must outlive its use); nullptr restores the default.
/// Returns the bridge installed before, or nullptr when that was the default.
INativeBridge* SetNativeBridge(INativeBridge* bridge);

}  // namespace engine
