#include "engine/platform/native_bridge.h"

#include "engine/platform/sdl_native_bridge.h"

namespace engine {
namespace {
INativeBridge* g_installed = nullptr;
}  // namespace

INativeBridge& NativeBridge() {
    if (g_installed) return *g_installed;
    static SdlNativeBridge platformDefault;
    return platformDefault;
}

INativeBridge* SetNativeBridge(INativeBridge* bridge) {
    INativeBridge* previous = g_installed;
    g_installed = bridge;
    return previous;
}

}  // namespace engine
