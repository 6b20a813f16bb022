#pragma once
// The game scene's composition root: the four installers run on one container, in a fixed order (the
// bindings do not depend on it). The outside services (ads, analytics, remote config) must be installed
// in OutsideServices first; the scene's components are injected afterwards (Container::InjectScene).

#include <memory>
#include <string>

#include "game/ab_manager_installer.h"
#include "game/core_services_installer.h"
#include "game/game_installer.h"
#include "game/native_installer.h"

namespace engine {
class Container;
}

namespace game {

/// What the editor would set on the installers.
struct GameSettings {
    std::shared_ptr<GameConfig> gameConfig;
    std::string debugFeatures;
};

/// The settings the game ships with: `gameConfig`, and the game's one feature ("NewMechanic") as the text
/// the "ABTESTDEBUG" marker file forces, so that a tester's marker switches the feature on.
GameSettings ShippedGameSettings(std::shared_ptr<GameConfig> gameConfig);

/// The installers of one game scene; keeps them (and so the save system) for the container's life.
class CompositionRoot {
public:
    explicit CompositionRoot(GameSettings settings);

    /// Runs GameInstaller, CoreServicesInstaller, NativeInstaller and ABManagerInstaller on `container`.
    void Install(engine::Container& container);

    GameInstaller gameInstaller;
    CoreServicesInstaller coreServicesInstaller;
    NativeInstaller nativeInstaller;
    ABManagerInstaller abManagerInstaller;
};

}  // namespace game
