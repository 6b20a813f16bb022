#pragma once
// Brings disasters upon the population while the game is played: after a start delay and then after
// random delays it takes the next hazard of a cycle of (at most) three templates, chosen once when play
// starts, looks for a populated spot on the navmesh, announces the hazard in the news flash and creates
// it there one second of play later. Nothing happens before the tutorial has been shown or while either
// counter is 4 or less.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "events/hazard_template.h"

namespace engine {
class Container;
}

namespace game {

class GameplayService;
class GameStateService;
struct GameConfig;

/// The scene's world-event scheduler (one per game scene).
class WorldEventManager : public engine::Component {
public:
    static constexpr int kCycleLength = 3;
    static constexpr int kSpotAttempts = 50;
    static constexpr int32_t kMinCount = 4;  ///< both counters must be above this
    /// [Units: s, game time] From the announcement to the hazard.
    static constexpr float kCreateDelay = 1.0f;

    /// Editor fields: every hazard the game can bring, and the delays [Units: s, game time].
    std::vector<std::shared_ptr<const HazardTemplate>> hazards;
    float minCooldown = 30;
    float maxCooldown = 50;
    float startCooldown = 10;

    /// The live manager, or null.
    static WorldEventManager* instance();

    void Inject(engine::Container& container) override;
    void Construct(GameplayService& gameplay, GameStateService& gameState, engine::Container& container,
                   const GameConfig& config);
    /// A fresh random delay until the next event.
    void ResetCooldown();

    float cooldown() const { return cooldown_; }
    bool running() const { return on_; }
    /// The cycle chosen when play started, and the position of the latest event in it (-1 before one).
    const std::vector<const HazardTemplate*>& cycle() const { return cycle_; }
    int cycleIndex() const { return cycleIndex_; }
    /// A populated cell centre with the navmesh within 1 unit, on the navmesh; none after 50 tries.
    std::optional<engine::Vec3> GetEventPosition() const;

    const char* TypeName() const override { return "WorldEventManager"; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SwitchTo(bool game);
    void SpawnHazard(const HazardTemplate& hazard);

    GameplayService* gameplay_ = nullptr;
    GameStateService* gameState_ = nullptr;
    engine::Container* container_ = nullptr;
    const GameConfig* config_ = nullptr;
    std::vector<const HazardTemplate*> cycle_;
    int cycleIndex_ = -1;
    float cooldown_ = 0;
    bool on_ = false;
};

}  // namespace game
