#pragma once
// The installer of the game's long-lived services: debug operations, game state, haptics, tuning and the
// economy. Each is made once, on first request, except the tuning, which is the given instance.

#include <memory>

namespace engine {
class Container;
}

namespace game {

struct GameConfig;

/// Binds DebugService, GameStateService, HapticService, GameConfig and GameplayService.
class CoreServicesInstaller {
public:
    /// Editor field: the tuning; must be set before InstallBindings.
    std::shared_ptr<GameConfig> gameConfig;

    /// Throws std::invalid_argument when gameConfig is unset.
    void InstallBindings(engine::Container& container);
};

}  // namespace game
