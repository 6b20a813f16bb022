#pragma once
// A native bridge for tests: records every call the plugin would receive, by the plugin's call name, and
// installs itself as the process's bridge while it lives.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/native_bridge.h"

namespace game::testing {

/// Records "hapticSupported", "vibrate(ms,strength)" and the screen calls; answers with its fields.
class RecordingNativeBridge final : public engine::INativeBridge {
public:
    explicit RecordingNativeBridge(bool supported = true) : supported(supported) {
        previous_ = engine::SetNativeBridge(this);
    }
    ~RecordingNativeBridge() override { engine::SetNativeBridge(previous_); }
    RecordingNativeBridge(const RecordingNativeBridge&) = delete;
    RecordingNativeBridge& operator=(const RecordingNativeBridge&) = delete;

    bool HapticSupported() override {
        calls.push_back("hapticSupported");
        return supported;
    }
    void Vibrate(int32_t milliseconds, int32_t strength) override {
        calls.push_back("vibrate(" + std::to_string(milliseconds) + "," + std::to_string(strength) + ")");
    }
    float GetScreenScaleFactor() override {
        calls.push_back("getScreenScaleFactor");
        return scaleFactor;
    }
    int32_t GetScreenWidth() override {
        calls.push_back("getScreenWidth");
        return width;
    }
    int32_t GetScreenHeight() override {
        calls.push_back("getScreenHeight");
        return height;
    }

    /// Only the "vibrate(...)" entries, in order.
    std::vector<std::string> Vibrations() const {
        std::vector<std::string> out;
        for (const std::string& c : calls) {
            if (c.rfind("vibrate(", 0) == 0) out.push_back(c);
        }
        return out;
    }

    bool supported;
    float scaleFactor = 1.0f;
    int32_t width = 1080;
    int32_t height = 1920;
    std::vector<std::string> calls;

private:
    engine::INativeBridge* previous_ = nullptr;
};

}  // namespace game::testing
