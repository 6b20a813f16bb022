// The desktop native bridge in a headless run: it must answer without a display and never start SDL video.

#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/platform/native_bridge.h"
#include "engine/platform/sdl_native_bridge.h"

namespace engine {
namespace {

TEST(SdlNativeBridgeTest, HeadlessAnswersDefaultsWithoutStartingVideo) {
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    {
        SdlNativeBridge bridge({.width = 600, .height = 1000, .scaleFactor = 2.0f});
        EXPECT_EQ(bridge.GetScreenWidth(), 600);
        EXPECT_EQ(bridge.GetScreenHeight(), 1000);
        EXPECT_FLOAT_EQ(bridge.GetScreenScaleFactor(), 2.0f);
        bool supported = bridge.HapticSupported();  // true only with a rumble pad plugged in
        bridge.Vibrate(40, 120);                    // a no-op without one
        EXPECT_EQ(bridge.HapticSupported(), supported);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);  // released with the bridge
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
