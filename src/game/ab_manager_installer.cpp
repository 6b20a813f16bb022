/*
 * Registers a factory that builds the ABManager and constructs it with the debug features text
 * before returning it.
 */
#include "game/ab_manager_installer.h"

#include <memory>

#include "economy/outside_services.h"
#include "engine/inject/container.h"
#include "framework/ab_manager.h"

namespace game {

void ABManagerInstaller::InstallBindings(engine::Container& container) {
    // The text is copied at install time, so a later change of debugFeatures does not reach the
    // manager.
    container.Bind<ABManager>([features = debugFeatures](engine::Container&) {
        auto manager = std::make_shared<ABManager>(OutsideServices::RemoteConfig());
        manager->Construct(features);
        return manager;
    });
}

}  // namespace game
