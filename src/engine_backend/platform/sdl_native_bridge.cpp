/*
 * Each vibration is first offered to an open game controller and goes to the logging fallback when
 * there is none or the rumble call fails. The controller subsystem starts lazily, on the first
 * haptic call, and the search for a pad is repeated per vibration so that unplugging and plugging
 * in are noticed. Screen queries ask SDL about display 0 and use the fallback's defaults when
 * video is not running or the query fails.
 */
#include "engine_backend/platform/sdl_native_bridge.h"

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
    // The pad is closed before its subsystem stops, because the handle is not valid afterwards.
    if (controller_) SDL_GameControllerClose(controller_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlNativeBridge::StartControllers() {
    if (rumble_ != Rumble::Controllers || triedSubsystem_) return;
    // Set before the attempt, so a failed start is neither retried nor logged again on later
    // vibrations.
    triedSubsystem_ = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Info(std::string("Game controllers unavailable, vibrations are logged: ") + SDL_GetError());
        return;
    }
    ownsSubsystem_ = true;
    FindController();
}

void SdlNativeBridge::FindController() {
    if (!ownsSubsystem_) return;
    if (controller_ && SDL_GameControllerGetAttached(controller_)) return;
    if (controller_) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* pad = SDL_GameControllerOpen(i);
        if (!pad) continue;
        // The first pad with rumble stays open; the others are closed again, so at most one handle
        // is held.
        if (SDL_GameControllerHasRumble(pad)) {
            controller_ = pad;
            return;
        }
        SDL_GameControllerClose(pad);
    }
}

bool SdlNativeBridge::HapticSupported() {
    StartControllers();
    return true;
}

void SdlNativeBridge::Vibrate(int32_t milliseconds, int32_t strength) {
    if (milliseconds <= 0) return;
    StartControllers();
    FindController();
    const int32_t level = std::clamp(strength, 0, 255);
    // Multiplying by 257 maps the ends exactly: 0 stays 0, 255 becomes 65535, and 128 becomes
    // 32896.
    if (controller_) {
        // The plugin's strength runs 0..255; SDL's motors take 0..65535.
        auto motor = static_cast<Uint16>(level * 257);
        if (SDL_GameControllerRumble(controller_, motor, motor, static_cast<Uint32>(milliseconds)) == 0) return;
    }
    fallback_.Vibrate(milliseconds, level);
}

float SdlNativeBridge::GetScreenScaleFactor() {
    float dpi = 0;
    if (!VideoRunning() || SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) != 0 || dpi <= 0) return fallback_.screen().scaleFactor;
    // For example, a 144 DPI display gives 1.5.
    return dpi / kDesktopDpi;
}

int32_t SdlNativeBridge::GetScreenWidth() {
    SDL_DisplayMode mode;
    if (!VideoRunning() || SDL_GetCurrentDisplayMode(0, &mode) != 0) return fallback_.screen().width;
    return mode.w;
}

int32_t SdlNativeBridge::GetScreenHeight() {
    SDL_DisplayMode mode;
    if (!VideoRunning() || SDL_GetCurrentDisplayMode(0, &mode) != 0) return fallback_.screen().height;
    return mode.h;
}

}  // namespace engine
