/*
 * Sends vibration to one game controller and answers screen queries from SDL's display 0.
 * HapticSupported triggers the controller search; Vibrate only uses what that search left in
 * controller_, so it does nothing until HapticSupported has been called. Screen queries fall back
 * to defaults_ when video is not running or SDL reports failure.
 */
#include "engine/platform/sdl_native_bridge.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {
constexpr float kDesktopDpi = 96.0f;

bool VideoRunning() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
}  // namespace

SdlNativeBridge::~SdlNativeBridge() {
    // The shell may have shut SDL down already (SDL_Quit at exit); the controller is gone with it then.
    if (!ownsSubsystem_ || SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
    // The controller must be closed before its subsystem goes; it is null when the search found
    // none that rumbles.
    if (controller_) SDL_GameControllerClose(controller_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlNativeBridge::OpenController() {
    if (triedController_) return;
    // Set before anything can fail, so a failed start is not retried or logged again.
    triedController_ = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Info(std::string("Game controllers unavailable, no rumble: ") + SDL_GetError());
        return;
    }
    ownsSubsystem_ = true;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* pad = SDL_GameControllerOpen(i);
        if (!pad) continue;
        if (SDL_GameControllerHasRumble(pad)) {
            controller_ = pad;
            return;
        }
        SDL_GameControllerClose(pad);
    }
}

bool SdlNativeBridge::HapticSupported() {
    OpenController();
    return controller_ != nullptr;
}

void SdlNativeBridge::Vibrate(int32_t milliseconds, int32_t strength) {
    // Stopping at zero or below also keeps a negative duration from becoming a huge unsigned one.
    if (!controller_ || milliseconds <= 0) return;
    // The plugin's strength runs 0..255; SDL's motors take 0..65535.
    auto motor = static_cast<Uint16>(std::clamp(strength, 0, 255) * 257);
    // Since 255 * 257 = 65535, full strength reaches exactly the motors' maximum.
    SDL_GameControllerRumble(controller_, motor, motor, static_cast<Uint32>(milliseconds));
}

float SdlNativeBridge::GetScreenScaleFactor() {
    float dpi = 0;
    if (!VideoRunning() || SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) != 0 || dpi <= 0) return defaults_.scaleFactor;
    // For example, 144 DPI gives 1.5.
    return dpi / kDesktopDpi;
}

int32_t SdlNativeBridge::GetScreenWidth() {
    SDL_DisplayMode mode;
    if (!VideoRunning() || SDL_GetCurrentDisplayMode(0, &mode) != 0) return defaults_.width;
    return mode.w;
}

int32_t SdlNativeBridge::GetScreenHeight() {
    SDL_DisplayMode mode;
    if (!VideoRunning() || SDL_GetCurrentDisplayMode(0, &mode) != 0) return defaults_.height;
    return mode.h;
}

}  // namespace engine
