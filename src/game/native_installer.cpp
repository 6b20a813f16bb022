/*
 * Registers the screen manager by type, with no instance made here, while the haptic manager goes
 * in ready-built.
 */
#include "game/native_installer.h"

#include <memory>

#include "engine/inject/container.h"
#include "framework/haptic_manager.h"
#include "framework/haptic_screen_manager.h"

namespace game {

void NativeInstaller::InstallBindings(engine::Container& container) {
    container.Bind<ScreenManager>();
    container.BindInstance<HapticManager>(std::make_shared<HapticManager>(true));
}

}  // namespace game
