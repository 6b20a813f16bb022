#pragma once
// Recognises the moments a windowed run may end on for its screenshot (--screenshot-on): the scene as the
// frame just drawn shows it, and where on screen the moment is to be looked at.

#include <optional>

#include "app/command_line.h"
#include "engine/core/math.h"

namespace engine {
class Scene;
}

namespace game {

/// The point of interest of a moment that holds, in screen (window) pixels, y down.
struct MomentFocus {
    engine::Vec2 screen;
};

/// Tells whether `moment` holds in `scene` right now: the mating-speed button at full size with its hint
/// (tutorial), a grown birth bubble whose ball is wholly on screen and not behind the interface (bubble), the
/// win screen at full size with its headline written (win), the options panel drawn and settled with the
/// frame rate shown (debug), the play HUD at full size with no welcome card and `population` at least
/// `people` (people), a bonus offer slid in and at rest (bonus), a flying hero on its pass with its bubble in
/// view (hero), a hero's beam drawn onto its target or cupid within 0.8 s of a cast, in view (field). Returns
/// the focus when it does: the button's centre, the ball's centre, the headline's centre, the panel's centre,
/// the middle of the playfield, the offer's centre, the hero's bubble, the beam's target or cupid.
std::optional<MomentFocus> FindMoment(ScreenshotMoment moment, const engine::Scene& scene, int population = 0,
                                      int people = 0);

}  // namespace game
