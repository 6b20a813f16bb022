#pragma once
// One country of the world map. Every Reload puts each area into the look of its standing (current,
// completed, locked); the current one then loads its level's navmesh, clears what the previous run left,
// starts its founding people through AreaIniter and sets Game. When the area is won its landmark grows out
// of the ground and its ground fades to the completed look.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Material;
}  // namespace engine

namespace game {

class ABManager;
class GameplayService;
class GameStateService;
class Human;
struct GameConfig;
struct Level;

/// A map area (one per country, all in the scene at once); its id names a Level of the GameConfig.
class MapArea : public engine::Component {
public:
    /// The ground material's float property that shows progress: 0 while played, 1 when completed.
    static constexpr const char* kFadeProperty = "Fade";
    /// Name of the child objects that hold the area's hero fields.
    static constexpr const char* kHeroFieldsName = "HeroFields";
    /// [Units: wu] Local height of an area that has not risen yet.
    static constexpr float kSunkHeight = -10;
    /// [Units: s, game time]
    static constexpr float kRiseSeconds = 3;
    /// [Units: s, real time]
    static constexpr float kLandmarkGrowSeconds = 2;
    /// [Units: s, game time]
    static constexpr float kFadeSeconds = 3;

    /// Editor-set: the area's id, equal to the id of one Level.
    std::string id;
    /// Editor-set: the ground material whose "Fade" shows the area's progress (may be null).
    std::shared_ptr<engine::Material> countryMaterial;
    /// Editor-set: the landmark shown once the area is completed (may be absent).
    void SetSight(engine::GameObject* sight);
    engine::GameObject* sight() const { return sight_.Get(); }

    void Inject(engine::Container& container) override;
    /// Keeps the services (they must outlive this component), sinks the area to height -10 and handles
    /// every Reload from now on, the current one included.
    void Construct(GameplayService& gameplayService, GameStateService& gameStateService,
                   const GameConfig& config, ABManager& abManager);

    /// True until the first current area of the run has started (it stands at height 0 at once; later
    /// starts rise when the game enters Game).
    static bool firstInit() { return run().firstInit; }
    /// Begins a new run of the game scene (tests; the program has one run per process).
    static void ResetRun() { run().ResetForTests(); }

    const char* TypeName() const override { return "MapArea"; }

protected:
    /// A disabled area reads as completed.
    void OnDisable() override;

private:
    void OnReload();
    /// The current area's start: waits for its level's navmesh, then loads. `start` identifies the
    /// reload it belongs to; a newer reload of the area makes it stale and it stops there.
    void LoadWhenReady(uint64_t start);
    void Load(uint64_t start, const Level& level);
    void Begin(uint64_t start, const std::vector<engine::Ref<Human>>& founders, bool newCamera);
    void Rise();
    void ShowLandmark();
    void ReportLevelStart();

    void SetHeight(float y);
    void SetFade(float value);
    float Fade() const;
    void SetHeroFieldsActive(bool active);
    void SetAgentsEnabled(bool enabled);

    GameplayService* gameplayService_ = nullptr;
    GameStateService* gameStateService_ = nullptr;
    const GameConfig* config_ = nullptr;
    ABManager* abManager_ = nullptr;
    engine::Ref<engine::GameObject> sight_;
    float sightHeight_ = 1;  // the landmark's own y scale, which every win grows it back to
    uint64_t start_ = 0;
    bool waitLogged_ = false;

    /// Whether no area has initialised yet in this run.
    struct RunState {
        bool firstInit = true;
        void ResetForTests() { firstInit = true; }
    };
    static RunState& run() { return engine::Context::Get<RunState>(); }
};

}  // namespace game
