#pragma once
// Screen properties from the same native plugin as the haptics (scale factor, width, height in pixels).
// The game itself never reads them; tools and sample screens do.

#include <cstdint>
#include <memory>

#include "engine/platform/native_bridge.h"

namespace game {

/// A source of the screen's properties.
class IScreenNative {
public:
    virtual ~IScreenNative() = default;
    virtual int32_t GetScreenScaleFactor() = 0;
    virtual int32_t GetScreenWidth() = 0;
    virtual int32_t GetScreenHeight() = 0;
};

/// IScreenNative over the native bridge; the plugin's float scale factor is rounded to the nearest int.
class ScreenAndroid final : public IScreenNative {
public:
    /// `bridge`: the plugin to ask (default: the process's NativeBridge()).
    explicit ScreenAndroid(engine::INativeBridge* bridge = nullptr);
    int32_t GetScreenScaleFactor() override;
    int32_t GetScreenWidth() override { return bridge_.GetScreenWidth(); }
    int32_t GetScreenHeight() override { return bridge_.GetScreenHeight(); }

private:
    engine::INativeBridge& bridge_;
};

/// The framework's front for screen properties (one instance, bound by the composition root).
class ScreenManager {
public:
    ScreenManager() : screenNative_(std::make_unique<ScreenAndroid>()) {}
    explicit ScreenManager(std::unique_ptr<IScreenNative> screenNative) : screenNative_(std::move(screenNative)) {}

    int32_t GetScreenScaleFactor() { return screenNative_->GetScreenScaleFactor(); }
    int32_t GetScreenWidth() { return screenNative_->GetScreenWidth(); }
    int32_t GetScreenHeight() { return screenNative_->GetScreenHeight(); }

private:
    std::unique_ptr<IScreenNative> screenNative_;
};

}  // namespace game
