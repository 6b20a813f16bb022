// The desktop native bridge: headless it answers without a display and starts no SDL subsystem; in a
// windowed run it rumbles a game controller when one is there and logs the vibration when none is.

#include <gtest/gtest.h>

#include <SDL.h>

#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/native_bridge.h"
#include "engine_backend/platform/sdl_native_bridge.h"

namespace engine {
namespace {

TEST(SdlNativeBridgeTest, HeadlessAnswersDefaultsAndLogsVibrationsWithoutStartingSdl) {
    const Uint32 running = SDL_WasInit(SDL_INIT_EVERYTHING);
    LogCapture log;
    SdlNativeBridge bridge({.width = 600, .height = 1000, .scaleFactor = 2.0f});
    EXPECT_EQ(bridge.GetScreenWidth(), 600);
    EXPECT_EQ(bridge.GetScreenHeight(), 1000);
    EXPECT_FLOAT_EQ(bridge.GetScreenScaleFactor(), 2.0f);
    EXPECT_TRUE(bridge.HapticSupported());
    bridge.Vibrate(40, 120);
    bridge.Vibrate(80, 300);  // the plugin's scale ends at 255
    bridge.Vibrate(0, 120);   // nothing to play
    EXPECT_EQ(log.Count(LogLevel::Info, "Vibrate"), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Vibrate 40 ms at strength 120"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Vibrate 80 ms at strength 255"));
    // No subsystem at all: the game-controller one would install SDL's SIGTERM handler.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), running);
}

/// A virtual game controller whose motors record what they were asked for.
class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        desc.userdata = this;
        desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
            static_cast<VirtualPad*>(self)->motors.push_back({low, high});
            return 0;
        };
        index_ = SDL_JoystickAttachVirtualEx(&desc);
    }
    ~VirtualPad() { Detach(); }
    bool attached() const { return index_ >= 0; }
    void Detach() {
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
        index_ = -1;
    }

    std::vector<std::pair<Uint16, Uint16>> motors;

private:
    int index_ = -1;
};

TEST(SdlNativeBridgeTest, WindowedRumblesAControllerPluggedInAndLogsOnceItIsGone) {
    // This test process reads no SDL events either; keep SIGTERM as it is.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    LogCapture log;
    {
        SdlNativeBridge bridge({}, SdlNativeBridge::Rumble::Controllers);
        ASSERT_TRUE(bridge.HapticSupported());
        ASSERT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
        if (bridge.controller()) GTEST_SKIP() << "a real rumble controller is plugged in";
        bridge.Vibrate(40, 120);
        EXPECT_EQ(log.Count(LogLevel::Info, "Vibrate 40 ms at strength 120"), 1);

        VirtualPad pad;
        ASSERT_TRUE(pad.attached()) << SDL_GetError();
        bridge.Vibrate(40, 120);  // found on this vibration
        ASSERT_NE(bridge.controller(), nullptr);
        EXPECT_EQ(pad.motors, (std::vector<std::pair<Uint16, Uint16>>{{120 * 257, 120 * 257}}));
        EXPECT_EQ(log.Count(LogLevel::Info, "Vibrate"), 1) << "a rumbled vibration is not logged";

        pad.Detach();
        bridge.Vibrate(80, 255);
        EXPECT_EQ(bridge.controller(), nullptr);
        EXPECT_EQ(log.Count(LogLevel::Info, "Vibrate 80 ms at strength 255"), 1);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "released with the bridge";
}

TEST(SdlNativeBridgeTest, InstalledBridgeReplacesTheDefaultUntilRemoved) {
    SdlNativeBridge mine;
    INativeBridge* before = SetNativeBridge(&mine);
    EXPECT_EQ(before, nullptr);
    EXPECT_EQ(&NativeBridge(), &mine);
    SetNativeBridge(nullptr);
    EXPECT_NE(&NativeBridge(), &mine);
}

}  // namespace
}  // namespace engine
