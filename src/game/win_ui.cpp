#include "game/win_ui.h"

#include <vector>

#include "economy/game_state_service.h"
#include "economy/gameplay_service.h"
#include "economy/outside_services.h"
#include "economy/timed_interstitial.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/inject/container.h"
#include "engine/ui/ui_text.h"
#include "services/ad_service.h"

namespace game {

void WinUI::Inject(engine::Container& container) {
    Construct(container.Resolve<GameStateService>(), container.Resolve<GameplayService>(),
              container.Resolve<GameConfig>());
}

void WinUI::Construct(GameStateService& gameStateService, GameplayService& gameplayService,
                      const GameConfig& gameConfig) {
    // Kept before the base subscribes: its first delivery may already be Win, which calls Show.
    gameStateService_ = &gameStateService;
    gameplayService_ = &gameplayService;
    gameConfig_ = &gameConfig;
    if (!countryText_)
        countryText_ = engine::GameObject::Create("CountryText", &transform())->AddComponent<engine::UIText>();
    GameModeUIView::Construct(gameStateService, GameState::Win, kShowDelay);
}

void WinUI::Show() {
    GameModeUIView::Show();
    if (!gameplayService_ || !gameConfig_) return;
    // The win appended the next area, so the one just won is second to last. With a single level the
    // list holds just that one, which is then both.
    const std::vector<std::string>& areas = gameplayService_->unlockedAreas().Value();
    if (areas.empty()) {
        engine::Log::Error("WinUI: the unlocked-areas list is empty");
        return;
    }
    const std::string& wonId = areas.size() >= 2 ? areas[areas.size() - 2] : areas.back();
    for (const Level& level : gameConfig_->levels) {
        if (level.id == wonId) {
            if (engine::UIText* label = countryText_.Get()) label->SetText(level.name + "\npopulated!");
            return;
        }
    }
    engine::Log::Error("WinUI: the game config has no level with id \"" + wonId + "\"");
}

bool WinUI::showInterstitial() { return TimedInterstitial::AdDelay() < 0; }

void WinUI::OnClick() {
    if (!showInterstitial()) {
        Finish();
        return;
    }
    engine::Ref<WinUI> self(this);
    OutsideServices::Ads().ShowInterstitial(
        [self](const std::string&, const std::string&, int) {
            if (WinUI* w = self.Get()) w->Finish();
        },
        "", 0);
}

void WinUI::Finish() {
    if (gameStateService_) gameStateService_->SetState(GameState::Reload);
}

}  // namespace game
