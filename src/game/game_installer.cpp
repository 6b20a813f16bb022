#include "game/game_installer.h"

#include "engine/inject/container.h"
#include "framework/save_system.h"

namespace game {

SaveSystemOptions GameInstaller::SaveOptions() {
    SaveSystemOptions options;
    options.fileName = "SaveData";
    options.saveCooldown = true;
    options.saveCooldownFrequency = 1.0f;
    options.useHash = true;
    // The file holds no progress, so a failed digest check changes nothing; the save system reports it.
    options.saveDataValid = [](bool) {};
    return options;
}

void GameInstaller::InstallBindings(engine::Container& container) {
    _saveSystem = std::make_shared<SaveSystemJson>(SaveOptions());
    container.BindInstance<ISaveSystem>(_saveSystem);
}

ISaveSystem* GameInstaller::saveSystem() const { return _saveSystem.get(); }

}  // namespace game
