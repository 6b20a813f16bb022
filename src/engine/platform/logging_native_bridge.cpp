/*
 * Turns a vibration request into a log line, dropping non-positive durations and clamping
 * strength, so 300 is logged as 255.
 */
#include "engine/platform/logging_native_bridge.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"

namespace engine {

void LoggingNativeBridge::Vibrate(int32_t milliseconds, int32_t strength) {
    if (milliseconds <= 0) return;
    Log::Info("Vibrate " + std::to_string(milliseconds) + " ms at strength " +
              std::to_string(std::clamp(strength, 0, 255)) + " (no rumble controller)");
}

}  // namespace engine
