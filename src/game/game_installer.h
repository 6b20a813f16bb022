#pragma once
// The save file's installer: creates the save system while installing, which loads and checks "SaveData"
// at once.

#include <memory>

namespace engine {
class Container;
}

namespace game {

class ISaveSystem;
class SaveSystemJson;
struct SaveSystemOptions;

/// Binds ISaveSystem to the game's SaveSystemJson ("SaveData", 1 s cooldown, digest on).
class GameInstaller {
public:
    /// The settings the game's save file is made with.
    static SaveSystemOptions SaveOptions();

    void InstallBindings(engine::Container& container);
    /// The save system made by the last InstallBindings; null before.
    ISaveSystem* saveSystem() const;

private:
    std::shared_ptr<SaveSystemJson> _saveSystem;
};

}  // namespace game
