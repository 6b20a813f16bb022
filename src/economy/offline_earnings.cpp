/*
 * Turns the time since the last stamp into a payout and runs the pop-up that offers it. Losing
 * focus stamps the clock; regaining it compares the clock with the stamp and may call Show, which
 * pauses the game and fixes the amount. A button press leads through OnClick, directly or by way
 * of the advertisement's result, to Finish, which starts the closing animation and pays. The pause
 * handle is held from Show until the pop-up has shrunk away or the component is destroyed.
 */
#include "economy/offline_earnings.h"

#include <algorithm>
#include <cmath>

#include "economy/gameplay_service.h"
#include "economy/game_state_service.h"
#include "economy/outside_services.h"
#include "economy/timed_interstitial.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/inject/container.h"
#include "engine/reactive/app_streams.h"
#include "engine/reactive/subscription.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_text.h"
#include "framework/time_manager.h"
#include "services/ad_service.h"

namespace game {
namespace tw = engine::tween;

void OfflineEarnings::SetLabels(engine::UIText* babiesCount, engine::UIText* timeText) {
    babiesCount_ = babiesCount;
    timeLabel_ = timeText;
}

void OfflineEarnings::SetEarnedText() {
    babiesCountText_ = "You earned $" + std::to_string(cash_) + "!";
    if (engine::UIText* label = babiesCount_.Get()) label->SetText(babiesCountText_);
}

void OfflineEarnings::SetView(engine::GameObject* popUp, engine::GameObject* yesButton, engine::GameObject* noButton) {
    popUp_ = popUp;
    yesButton_ = yesButton;
    noButton_ = noButton;
}

void OfflineEarnings::EnsureView() {
    // The pop-up comes first because missing buttons are created as its children. Objects that
    // have since been destroyed are replaced too, which is why the methods that use the view call
    // this beforehand.
    if (!popUp_) popUp_ = engine::GameObject::Create("PopUp", &transform());
    if (!yesButton_) yesButton_ = engine::GameObject::Create("YesButton", &popUp_->transform());
    if (!noButton_) noButton_ = engine::GameObject::Create("NoButton", &popUp_->transform());
}

void OfflineEarnings::Inject(engine::Container& container) {
    Construct(container.Resolve<GameplayService>(), container.Resolve<GameStateService>());
}

void OfflineEarnings::Construct(GameplayService& gameplayService, GameStateService& gameStateService) {
    if (!gameObject().activeInHierarchy()) return;
    engine::Log::Info("OFFLINE");
    // Remembered before the saved value is created, so that a repeated Construct does not
    // subscribe to focus changes a second time.
    const bool first = !lastOnline_;
    if (first) lastOnline_ = std::make_unique<SavedValue<engine::DateTime>>("lastOnline");
    gameplayService_ = &gameplayService;
    gameStateService_ = &gameStateService;
    instance_ = this;
    // The minimum date means nothing was stamped yet; left in place, it would count as an enormous
    // absence and open the pop-up.
    if (lastOnline_->Value().ticks() == engine::DateTime::MinValue().ticks()) MarkOnline();
    EnsureView();
    Hide(true);
    if (first)
        engine::AddTo(engine::OnApplicationFocus().Subscribe([this](const bool& focused) { OnFocus(focused); }),
                      *this);
}

void OfflineEarnings::Start() {
    // The shell may have reported the start-up focus before the scene existed; then this is that moment.
    if (!focusSeen_ && lastOnline_) OnFocus(true);
}

void OfflineEarnings::OnDestroy() {
    // A later component may have taken over as the instance, and then it must stay registered.
    if (instance_.Get() == this) instance_.Reset();
    EaseOutPause();  // a pop-up torn down while open must not leave the game paused
}

void OfflineEarnings::OnFocus(bool focused) {
    if (!isActiveAndEnabled() || !lastOnline_) return;
    focusSeen_ = true;
    if (!focused) {
        MarkOnline();
        return;
    }
    // The stamp is not renewed on this path, because Show measures the absence from it once more.
    const engine::TimeSpan away = engine::WallClock().Now() - lastOnline_->Value();
    if (away > engine::TimeSpan::FromMinutes(kMinimumAwayMinutes)) Show();
}

void OfflineEarnings::MarkOnline() {
    if (lastOnline_) lastOnline_->SetValue(engine::WallClock().Now());
}

void OfflineEarnings::Show() {
    if (visible_ || !lastOnline_ || !gameplayService_) return;
    visible_ = true;
    // Any pause still held is released before a new handle replaces it.
    EaseOutPause();
    timeHandle_ = TimeManager::PauseGame(0);

    EnsureView();
    popUpTween_.Kill();
    popUp_->SetActive(true);
    // SetUpdate(true) runs the tween on real time; on game time it would stand still during the
    // pause.
    popUpTween_ = tw::DOScale(popUp_->transform(), 1.0f, 0.3f).SetEase(tw::Ease::OutBounce).SetUpdate(true);
    clicked_ = false;

    // The label shows the full absence while the payout is capped: 20 hours away reads "20h 0m"
    // but counts 480 minutes.
    const engine::TimeSpan away = engine::WallClock().Now() - lastOnline_->Value();
    timeText_ = "Offline for\n" + std::to_string(away.Hours()) + "h " + std::to_string(away.MinutesOfHour()) + "m";
    if (engine::UIText* label = timeLabel_.Get()) label->SetText(timeText_);
    const int64_t wholeMinutes = away.ticks / engine::TimeSpan::kTicksPerMinute;
    // The cap is applied in 64 bits, before the narrowing to 32.
    countedMinutes_ = static_cast<int32_t>(std::min<int64_t>(wholeMinutes, maxOffline));

    // The least upgraded upgrade pays; on a tie the later of aging, baby rate, mating speed.
    GameplayService& g = *gameplayService_;
    const int32_t levels[3] = {g.Aging().Value(), g.BabyRate().Value(), g.MatingSpeed().Value()};
    const int32_t next5[3] = {g.AgingRateNext5(), g.BabyRateNext5(), g.MatingSpeedNext5()};
    int picked = 0;
    for (int i = 1; i < 3; ++i)
        if (levels[i] <= levels[picked]) picked = i;
    // With all levels at 0 mating speed is picked, and its next five prices add up to 120 * (1 + 3
    // + 9 + 28 + 86) = 15240. Two hours away is 120 / 480 of that, so 3810.
    const float amount = static_cast<float>(countedMinutes_) / static_cast<float>(maxOffline) *
                         static_cast<float>(next5[picked]);
    // Nearest, halves to even (the default rounding mode); out-of-range results wrap like the prices.
    cash_ = static_cast<int32_t>(std::llrint(amount));
    SetEarnedText();

    engine::Transform& yes = yesButton_->transform();
    engine::Transform& no = noButton_->transform();
    yes.SetLocalScale({0, 0, 0});
    no.SetLocalScale({0, 0, 0});
    // In real time the first button grows from 0.8 to 1.1 seconds and the second from 2.1 to 2.4.
    tw::Sequence()
        .AppendInterval(0.8f)
        .Append(tw::DOScale(yes, 1.0f, 0.3f).SetEase(tw::Ease::OutBounce))
        .AppendInterval(1.0f)
        .Append(tw::DOScale(no, 1.0f, 0.3f).SetEase(tw::Ease::OutQuad))
        .SetUpdate(true);
}

void OfflineEarnings::Hide(bool fast) {
    EnsureView();
    popUpTween_.Kill();
    if (fast) {
        popUp_->transform().SetLocalScale({0, 0, 0});
        popUp_->SetActive(false);
        visible_ = false;
        return;
    }
    engine::Ref<OfflineEarnings> self(this);
    // visible_ stays true until the shrinking ends, so a Show during it is ignored. The Ref lets
    // the callback do nothing if the component has gone by then.
    popUpTween_ = tw::DOScale(popUp_->transform(), 0.0f, 0.3f).SetEase(tw::Ease::InBack).SetUpdate(true).OnComplete([self] {
        OfflineEarnings* o = self.Get();
        if (!o) return;
        o->visible_ = false;
        o->EaseOutPause();
        if (engine::GameObject* p = o->popUp_.Get()) p->SetActive(false);
    });
}

void OfflineEarnings::OnClick(bool reward) {
    EnsureView();
    // Game time: the game is paused, so the buttons finish shrinking after the pop-up has closed.
    tw::DOScale(yesButton_->transform(), 0.0f, 0.1f);
    tw::DOScale(noButton_->transform(), 0.0f, 0.1f);
    // Later presses stop here, so one opening cannot pay twice through the buttons.
    if (clicked_) return;
    clicked_ = true;
    // With no advertisement ready, the rewarded button pays the plain amount.
    if (!reward || !OutsideServices::Ads().IsRewardedAdReady()) {
        Finish();
        return;
    }
    engine::Ref<OfflineEarnings> self(this);
    OutsideServices::Ads().ShowRewarded(
        [self](const std::string& status, const std::string&, int) {
            if (OfflineEarnings* o = self.Get()) o->OnRewardedResult(status);
        },
        "", 0);
    TimedInterstitial::ResetTimer();
}

void OfflineEarnings::OnRewardedResult(const std::string& status) {
    engine::Log::Info(status);
    // The start report is not an outcome, so the pop-up waits for the next status. Anything other
    // than success still pays, just without the tripling.
    if (status == ad_status::kStarted) return;
    if (status == ad_status::kSuccess) {
        // Multiplied as unsigned because signed overflow is undefined; 3810 becomes 11430.
        cash_ = static_cast<int32_t>(static_cast<uint32_t>(cash_) * 3u);
        TimedInterstitial::ResetTimer();
    }
    SetEarnedText();
    Finish();
}

void OfflineEarnings::Finish() {
    // The money is added at once, while the pop-up is still shrinking. There is no check here for
    // an earlier payment; clicked_ in OnClick provides it.
    Hide(false);
    if (gameplayService_) gameplayService_->EarnMoney(cash_);
}

void OfflineEarnings::EaseOutPause() {
    // Dropping the handle makes a second call do nothing, so closing and destruction can both end
    // the pause.
    if (timeHandle_) {
        timeHandle_->EaseOut(0);
        timeHandle_.reset();
    }
}

}  // namespace game
