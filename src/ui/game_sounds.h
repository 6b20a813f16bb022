#pragma once
// The effects that follow the game's own values rather than a tap: a birth chime when a population counter
// goes up, the purchase chime when an upgrade level goes up (bought or earned with an ad) and the fanfare
// when the state becomes Win. Coins, bubbles, hearts and buttons sound where they happen.

#include <cstdint>

#include "engine/core/component.h"

namespace game {

class GameplayService;
class GameStateService;

/// Plays the birth, purchase and win sounds from the game's observables (lives as long as its object).
class GameSounds : public engine::Component {
public:
    void Inject(engine::Container& container) override;
    /// Subscribes to the counters, the upgrade levels and the state; the first values delivered are only
    /// remembered, so a start-up or an area reset (counters back to 1) is silent.
    void Construct(GameplayService& gameplay, GameStateService& gameState);

private:
    int32_t male_ = 0, female_ = 0;
    int32_t levels_[3] = {0, 0, 0};
};

}  // namespace game
