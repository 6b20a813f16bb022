#pragma once
// The desktop's native plugin: vibration goes to the first game controller that can rumble, screen
// properties come from SDL's display info. It never starts SDL video itself (headless runs have no display):
// it starts only SDL's game-controller subsystem, the first time haptics are asked about.

#include <cstdint>

#include "engine/platform/native_bridge.h"

struct _SDL_GameController;

namespace engine {

/// Desktop back end of INativeBridge over SDL2 (controller rumble, display size and DPI).
class SdlNativeBridge final : public INativeBridge {
public:
    /// What the screen calls answer while SDL video is not running (headless): the default window.
    struct ScreenDefaults {
        int32_t width = 540;
        int32_t height = 960;
        float scaleFactor = 1.0f;
    };

    SdlNativeBridge() : SdlNativeBridge(ScreenDefaults{}) {}
    explicit SdlNativeBridge(ScreenDefaults defaults) : defaults_(defaults) {}
    ~SdlNativeBridge() override;
    SdlNativeBridge(const SdlNativeBridge&) = delete;
    SdlNativeBridge& operator=(const SdlNativeBridge&) = delete;

    /// True when a connected game controller can rumble (looked for once, on the first call).
    bool HapticSupported() override;
    /// Rumbles both motors of that controller at strength/255 for `milliseconds`; nothing without one.
    void Vibrate(int32_t milliseconds, int32_t strength) override;
    /// The primary display's DPI over the desktop's 96, or the default without video or DPI info.
    float GetScreenScaleFactor() override;
    int32_t GetScreenWidth() override;
    int32_t GetScreenHeight() override;

private:
    void OpenController();

    ScreenDefaults defaults_;
    _SDL_GameController* controller_ = nullptr;
    bool triedController_ = false;
    bool ownsSubsystem_ = false;
};

}  // namespace engine
