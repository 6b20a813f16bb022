#pragma once
// The world events' interface as an editor would lay it out: the breaking-news panel with its own summon
// button, and the global summon button at the right edge of the play screen.

namespace engine {
class Transform;
}

namespace game {

class NewsFlash;
class SummonHeroButton;

/// Builders of the news flash and the global summon button.
struct HazardHud {
    /// The panel, on its own canvas in front of the HUD and behind the ad-offer pop-up.
    static NewsFlash* BuildNewsFlash();
    /// The global button, under the play HUD's safe area `parent`.
    static SummonHeroButton* BuildGlobalSummon(engine::Transform* parent);
    static constexpr int kNewsOrder = 15;
};

}  // namespace game
