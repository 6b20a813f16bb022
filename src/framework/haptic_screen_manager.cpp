/*
 * Fetches the bridge's scale factor and makes it a whole number.
 */
#include "framework/haptic_screen_manager.h"

#include <algorithm>
#include <cmath>

namespace game {

ScreenAndroid::ScreenAndroid(engine::INativeBridge* bridge) : bridge_(bridge ? *bridge : engine::NativeBridge()) {}

int32_t ScreenAndroid::GetScreenScaleFactor() {
    float factor = bridge_.GetScreenScaleFactor();
    if (!std::isfinite(factor)) return 1;
    // The clamp keeps the rounded value within int32_t; 2.5 gives 3.
    return static_cast<int32_t>(std::lround(std::clamp(factor, -2.0e9f, 2.0e9f)));
}

}  // namespace game
