#pragma once
// The win screen: names the area just populated and offers one button on to the next area. While the
// timed interstitials are off (negative ad delay) the button shows an interstitial first, so every won
// level still shows one.

#include "engine/core/object.h"
#include "engine/ui/ui_text.h"
#include "ui/game_mode_ui_view.h"

namespace game {

struct GameConfig;
class GameplayService;

/// The panel shown while the state is Win (after 2 s); its button reloads into the next area.
class WinUI : public GameModeUIView {
public:
    /// The panel grows in this many real seconds after the win.
    static constexpr float kShowDelay = 2.0f;

    /// Editor field: the headline label. Left unset, Construct makes one on a child object "CountryText".
    void SetCountryText(engine::UIText* label) { countryText_ = label; }

    void Inject(engine::Container& container) override;
    /// Shown in Win after kShowDelay, hidden otherwise; keeps the three services.
    void Construct(GameStateService& gameStateService, GameplayService& gameplayService, const GameConfig& gameConfig);

    /// Shows the panel and writes the headline: the won area's name and "\npopulated!".
    void Show() override;
    /// The button: an interstitial first when timed interstitials are off, then Finish.
    void OnClick();
    /// Sets Reload, which starts the next area and hides this panel.
    void Finish();

    /// True while timed interstitials are off, so the button shows one itself.
    static bool showInterstitial();
    /// The headline label; null before Construct if none was set.
    engine::UIText* countryText() const { return countryText_.Get(); }

private:
    GameStateService* gameStateService_ = nullptr;
    engine::Ref<engine::UIText> countryText_;
    GameplayService* gameplayService_ = nullptr;
    const GameConfig* gameConfig_ = nullptr;
};

}  // namespace game
