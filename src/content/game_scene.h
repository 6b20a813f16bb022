#pragma once
// The game scene as an editor would hold it: every map area with its ground, founding people and
// hero-field parent, the camera rig, the tap input, the HUD and its pop-ups (hud_scene.h), the win
// screen and the interstitial timer. Components are injected afterwards by the composition root.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/nav/level_ground.h"

namespace engine {
class NavBuildJob;
}

namespace game {

struct GameConfig;
class NavMeshLoader;

/// Builds the scene into the current loop and starts the levels' navmesh build on a worker thread.
class GameScene {
public:
    /// Reads every level outline named by the config (throws std::runtime_error naming the file on bad
    /// content) and places the scene's objects; the navmeshes arrive a few frames later, or on the first
    /// frame when `repeatable` (headless and fixed-step runs, so that a seeded run repeats).
    GameScene(const GameConfig& config, const std::string& assetsDir, bool repeatable);
    /// The same from outlines read beforehand (ReadLevels), in the config's level order.
    GameScene(const GameConfig& config, std::vector<engine::LevelGround> grounds, bool repeatable);
    /// Reads and parses every level outline the config names; throws std::runtime_error naming the file on
    /// bad content. Touches no scene, so it may run on a worker thread while another scene plays.
    static std::vector<engine::LevelGround> ReadLevels(const GameConfig& config, const std::string& assetsDir);
    ~GameScene();
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;

    /// Why a level's navmesh could not be built (naming the level), or empty: the run cannot go on then.
    std::string navMeshFailure() const;

    /// Founding people placed per area.
    static constexpr int kFoundersPerArea = 2;

private:
    engine::Ref<NavMeshLoader> navMeshLoader_;
};

}  // namespace game
