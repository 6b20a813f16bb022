/*
 * Moves the settings onto the installers that use them, then runs all four on one container.
 */
#include "game/composition_root.h"

#include <utility>

namespace game {

GameSettings ShippedGameSettings(std::shared_ptr<GameConfig> gameConfig) {
    return GameSettings{std::move(gameConfig), "NewMechanic"};
}

CompositionRoot::CompositionRoot(GameSettings settings) {
    coreServicesInstaller.gameConfig = std::move(settings.gameConfig);
    abManagerInstaller.debugFeatures = std::move(settings.debugFeatures);
}

void CompositionRoot::Install(engine::Container& container) {
    // A null gameConfig throws in the second call, when the save system has already been made and
    // bound.
    gameInstaller.InstallBindings(container);
    coreServicesInstaller.InstallBindings(container);
    nativeInstaller.InstallBindings(container);
    abManagerInstaller.InstallBindings(container);
}

}  // namespace game
