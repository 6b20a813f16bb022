#pragma once
// The desktop's native plugin. Vibration goes to the first game controller that can rumble; without one
// (and always in headless runs) it is written to the log instead, so the desktop plays every request the
// phone would. Screen properties come from SDL's display info.
//
// SDL subsystems are started only where the run already lives on SDL: it never starts video itself, and it
// starts the game-controller subsystem only when made with Rumble::Controllers (windowed runs). Starting
// that subsystem installs SDL's SIGINT/SIGTERM handlers, which turn the signals into quit events; a
// headless run reads no events, so it would no longer stop on SIGTERM.

#include <cstdint>

#include "engine/platform/logging_native_bridge.h"
#include "engine/platform/native_bridge.h"

struct _SDL_GameController;

namespace engine {

/// Desktop back end of INativeBridge over SDL2 (controller rumble or a log line, display size and DPI).
class SdlNativeBridge final : public INativeBridge {
public:
    /// What the screen calls answer while SDL video is not running (headless): the default window.
    using ScreenDefaults = LoggingNativeBridge::ScreenDefaults;
    /// Whether vibrations may use game controllers (which starts SDL's game-controller subsystem).
    enum class Rumble { LogOnly, Controllers };

    SdlNativeBridge() : SdlNativeBridge(ScreenDefaults{}) {}
    explicit SdlNativeBridge(ScreenDefaults defaults, Rumble rumble = Rumble::LogOnly)
        : fallback_(defaults), rumble_(rumble) {}
    ~SdlNativeBridge() override;
    SdlNativeBridge(const SdlNativeBridge&) = delete;
    SdlNativeBridge& operator=(const SdlNativeBridge&) = delete;

    /// Always true: a vibration either rumbles a controller or is logged. With Rumble::Controllers the
    /// first call starts the game-controller subsystem.
    bool HapticSupported() override;
    /// Rumbles both motors of a connected rumble controller at strength/255 for `milliseconds`; without one,
    /// one information line in the log. A controller plugged in later is found on the next vibration.
    void Vibrate(int32_t milliseconds, int32_t strength) override;
    /// The primary display's DPI over the desktop's 96, or the default without video or DPI info.
    float GetScreenScaleFactor() override;
    int32_t GetScreenWidth() override;
    int32_t GetScreenHeight() override;

    /// The controller vibrations go to, or null (then they are logged).
    _SDL_GameController* controller() const { return controller_; }

private:
    void StartControllers();
    /// Keeps the current controller while it is attached, else takes the first one that can rumble.
    void FindController();

    LoggingNativeBridge fallback_;  // without a rumble controller, and the screen without video
    Rumble rumble_;
    _SDL_GameController* controller_ = nullptr;
    bool triedSubsystem_ = false;
    bool ownsSubsystem_ = false;
};

}  // namespace engine
