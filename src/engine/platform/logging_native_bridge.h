#pragma once
// The native plugin where there is none: every vibration the phone would play becomes a log line, and the
// screen calls answer with the default window. The headless default, and the fallback of a desktop back
// end without a rumble device.

#include <cstdint>

#include "engine/platform/native_bridge.h"

namespace engine {

/// INativeBridge that logs vibrations and reports a fixed screen.
class LoggingNativeBridge final : public INativeBridge {
public:
    /// What the screen calls answer.
    struct ScreenDefaults {
        int32_t width = 540;
        int32_t height = 960;
        float scaleFactor = 1.0f;
    };
    LoggingNativeBridge() : LoggingNativeBridge(ScreenDefaults{}) {}
    explicit LoggingNativeBridge(ScreenDefaults screen) : screen_(screen) {}

    /// Always true: a vibration is played as a log line.
    bool HapticSupported() override { return true; }
    /// Logs "Vibrate <ms> ms at strength <0..255>" and why it was not felt.
    void Vibrate(int32_t milliseconds, int32_t strength) override;
    float GetScreenScaleFactor() override { return screen_.scaleFactor; }
    int32_t GetScreenWidth() override { return screen_.width; }
    int32_t GetScreenHeight() override { return screen_.height; }
    const ScreenDefaults& screen() const { return screen_; }

private:
    ScreenDefaults screen_;
};

}  // namespace engine
