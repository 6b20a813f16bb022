#include "engine/platform/native_bridge.h"

#include "engine/platform/logging_native_bridge.h"

namespace engine {
namespace {
INativeBridge* g_installed = nullptr;
}  // namespace

INativeBridge& NativeBridge() {
    if (g_installed) return *g_installed;
    // The core knows no platform: a back end (the desktop's SDL one) is installed by the program.
    static LoggingNativeBridge platformDefault;
    return platformDefault;
}

INativeBridge* SetNativeBridge(INativeBridge* bridge) {
    INativeBridge* previous = g_installed;
    g_installed = bridge;
    return previous;
}

}  // namespace engine
