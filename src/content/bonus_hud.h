#pragma once
// The player's helpers on the play HUD as an editor would lay them out: the three bonus offers (double
// money, double speed, baby boom) that slide in at the left edge, and the speed-up tap zone over the
// playfield with its prompt and its shockwave.

#include <array>

namespace engine {
class Transform;
}

namespace game {

class BonusButton;
class SpeedupArea;

/// Builders of the bonus offers and the speed-up zone.
struct BonusHud {
    /// The offers in BonusType order (Money, Speed, Boom).
    using Offers = std::array<BonusButton*, 3>;
    /// The three offers under the play HUD's safe area `parent`.
    static Offers BuildBonusButtons(engine::Transform* parent);
    /// The zone filling `parent`; build it before the rest of the HUD so that it lies behind it.
    static SpeedupArea* BuildSpeedupArea(engine::Transform* parent);
};

}  // namespace game
