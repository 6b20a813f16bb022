#include "economy/timed_interstitial.h"

#include "economy/game_state_service.h"
#include "economy/gameplay_service.h"
#include "economy/outside_services.h"
#include "engine/core/time.h"
#include "engine/inject/container.h"
#include "framework/ab_manager.h"
#include "framework/time_manager.h"
#include "services/ad_service.h"

namespace game {

void TimedInterstitial::Inject(engine::Container& container) {
    Construct(container.Resolve<GameStateService>(), container.Resolve<GameplayService>(),
              container.Resolve<ABManager>());
}

void TimedInterstitial::Construct(GameStateService& gameStateService, GameplayService& gameplayService,
                                  ABManager& abManager) {
    gameStateService_ = &gameStateService;
    gameplayService_ = &gameplayService;
    // Writes a static only, so it is safe even when the value arrives after this component is gone.
    abManager.GetValue(
        "adDelay",
        [](const RemoteValue& value) { run().adDelay = static_cast<float>(value.NumberOr(kDefaultAdDelay)); },
        RemoteValue(static_cast<double>(kDefaultAdDelay)));
}

void TimedInterstitial::Update() {
    if (!gameStateService_ || !gameplayService_) return;  // not injected
    if (run().adDelay < 0 || gameStateService_->current() != GameState::Game ||
        !gameplayService_->TutorialShown())
        return;
    run().timer += engine::Time::deltaTime();
    if (run().timer > run().adDelay) ShowAd();
}

void TimedInterstitial::ShowAd() {
    IAdService& ads = OutsideServices::Ads();  // before pausing: without a service nothing would unpause
    run().timer = 0;
    if (timeHandle_) timeHandle_->EaseOut(0);
    std::shared_ptr<TimeHandle> handle = TimeManager::PauseGame(0);
    timeHandle_ = handle;
    engine::Ref<TimedInterstitial> self(this);
    // The pause must end even if this component is gone by the time the ad service answers.
    ads.ShowInterstitial(
        [self, handle](const std::string&, const std::string&, int) {
            if (TimedInterstitial* t = self.Get())
                t->Finish(handle);
            else
                handle->EaseOut(0);
        },
        "", 0);
}

void TimedInterstitial::Finish(const std::shared_ptr<TimeHandle>& handle) {
    handle->EaseOut(0);
    if (timeHandle_ == handle) timeHandle_.reset();
}

}  // namespace game
