/*
 * Registers the long-lived services with the container. The factories resolve what they depend on,
 * so asking for one service also makes those beneath it.
 */
#include "game/core_services_installer.h"

#include <stdexcept>

#include "economy/debug_service.h"
#include "economy/game_state_service.h"
#include "economy/gameplay_service.h"
#include "engine/inject/container.h"
#include "framework/haptic_service.h"
#include "framework/player_settings.h"
#include "economy/game_config.h"

namespace game {

void CoreServicesInstaller::InstallBindings(engine::Container& container) {
    // Checked before the first Bind, so a failed call adds none of these bindings.
    if (!gameConfig) throw std::invalid_argument("CoreServicesInstaller: gameConfig is not set");
    container.Bind<DebugService>();
    // Made after DebugService (it asks for it), so the debug wipe on Reset runs before the reload.
    container.Bind<GameStateService>(
        [](engine::Container& c) { return std::make_shared<GameStateService>(c.Resolve<DebugService>()); });
    container.Bind<HapticService>();
    container.Bind<PlayerSettings>();
    container.BindInstance<GameConfig>(gameConfig);
    // Built in two steps, with Construct before the service is returned. The first request for
    // GameplayService also brings up GameStateService and, through it, DebugService.
    container.Bind<GameplayService>([](engine::Container& c) {
        auto service = std::make_shared<GameplayService>();
        service->Construct(c.Resolve<GameStateService>(), c.Resolve<GameConfig>());
        return service;
    });
}

}  // namespace game
