#pragma once
// A roaming disaster zone (the storm): it grows in over 2 s, turns and drifts for a random lifetime, and
// on every `tickInterval`-th physics tick from its `graceTicks`-th on kills the first person (in grid scan
// order) within its radius + 1; then it fades out over 1 s. While the state is not Game it neither moves,
// ages nor kills. It rolls with thunder from its first frame in play, every kRumbleEvery seconds until it
// fades.

#include <cstdint>

#include "engine/core/component.h"
#include "framework/utils/interval.h"

namespace engine {
class Container;
}

namespace game {

class GameStateService;

/// The roaming area hazard (see above).
class EnvironmentalHazard : public engine::Component {
public:
    /// [Units: s, game time] between rolls of thunder; a roll lasts a little less.
    static constexpr float kRumbleEvery = 2.5f;
    /// [Units: deg/s], [Units: wu/s], [Units: s], [Units: wu].
    Interval turnRate{-40, 40};
    Interval speed{2, 5};
    Interval lifetime{18, 30};
    Interval radius{5, 8};
    int32_t graceTicks = 100;
    /// Kills are tried on every tickInterval-th tick; 0 never kills.
    int32_t tickInterval = 25;

    void Inject(engine::Container& container) override;
    void Construct(GameStateService& gameState);

    bool dying() const { return dying_; }
    int32_t damageTicks() const { return damageTicks_; }
    float lifetimeLeft() const { return lifetimeLeft_; }
    /// One physics tick's kill test (the physics step calls it; tests too).
    void Tick();

    const char* TypeName() const override { return "EnvironmentalHazard"; }

protected:
    void Update() override;
    void FixedUpdate() override;

private:
    float lifetimeLeft_ = 0;
    float nextRumble_ = 0;
    bool dying_ = false;
    bool live_ = false;
    int32_t damageTicks_ = 0;
};

}  // namespace game
