/*
 * Polls the getters from SetData every frame and moves the button between three looks: payable,
 * greyed out, and advertisement offer. OnClick follows the current look, either paying through
 * onClaim_ or calling ShowAd, and the advertisement's answer arrives in
 * RewardedOnOnAdReceivedRewardEvent. The pause taken by ShowAd is held in timeHandle_ and ends in
 * FinishAd, which a final answer and OnDestroy both call. SetData has to come first, since Update
 * does nothing without the getters.
 */
#include "ui/buy_button.h"

#include "economy/outside_services.h"
#include "economy/timed_interstitial.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "framework/time_manager.h"
#include "services/ad_service.h"

namespace game {
namespace tw = engine::tween;

// Widened to 64 bits so the largest int32_t level does not overflow on + 1; level 0 reads "Lv. 1".
std::string BuyButton::LevelLabel(int32_t level) {
    return "Lv. " + std::to_string(static_cast<int64_t>(level) + 1);
}

void BuyButton::Awake() {
    // Nothing to show before the HUD hands over its getters.
    if (!costGetter_) SetEnabled(false);
}

void BuyButton::SetData(IntGetter levelGetter, IntGetter moneyGetter, IntGetter costGetter, ClaimAction onClaim) {
    levelGetter_ = std::move(levelGetter);
    moneyGetter_ = std::move(moneyGetter);
    costGetter_ = std::move(costGetter);
    onClaim_ = std::move(onClaim);
    // Call SetData while no punch runs, or a half-punched scale becomes the rest scale.
    restScale_ = transform().localScale();
    SetEnabled(true);
}

void BuyButton::Update() {
    if (!costGetter_ || !moneyGetter_ || !levelGetter_) return;
    const int32_t money = moneyGetter_();
    const int32_t cost = costGetter_();
    const int32_t level = levelGetter_();

    // labelsShown_ forces the first write: level 0 at cost 0 would otherwise match the initial
    // values and leave the labels unset.
    if (!labelsShown_ || level != shownLevel_ || cost != shownCost_) {
        if (engine::UIText* t = levelText.Get()) t->SetText(LevelLabel(level));
        if (engine::UIText* t = costText.Get()) t->SetText(std::to_string(cost));
        labelsShown_ = true;
        shownLevel_ = level;
        shownCost_ = cost;
    }

    // poorTimer_ is cleared only when an offer is withdrawn. With adDelay 3, two seconds short of
    // money, a purchase, and 1.5 more make 3.5 and bring the offer, once an advertisement is
    // ready.
    if (money < cost && !adOn_) {
        // Game time: nothing accrues while the game is paused.
        poorTimer_ += engine::Time::deltaTime();
        if (poorTimer_ > adDelay && OutsideServices::hasAds() && OutsideServices::Ads().IsRewardedAdReady())
            SetOffer(true);
    }
    if (money >= cost && adOn_) {
        SetOffer(false);
        poorTimer_ = 0;
        Bounce(kBounce);
    }
    const bool grayed = !adOn_ && money < cost;
    for (const engine::Ref<engine::UIImage>& image : gray)
        if (engine::UIImage* g = image.Get()) g->SetEnabled(grayed);
}

void BuyButton::SetOffer(bool on) {
    adOn_ = on;
    if (engine::UIImage* i = adIcon.Get()) i->SetEnabled(on);
    if (engine::UIImage* i = adBg.Get()) i->SetEnabled(on);
    if (engine::GameObject* tag = priceTag.Get()) tag->SetActive(!on);
}

void BuyButton::OnClick() {
    if (adInProgress_) return;
    if (adOn_) {
        ShowAd();
    } else if (moneyGetter_ && costGetter_ && moneyGetter_() >= costGetter_()) {
        // Nothing here deducts the price, so the claim action has to do it when passed false.
        if (onClaim_) onClaim_(false);
        PlayBuy();
    }
    Bounce(-kBounce);
}

void BuyButton::Bounce(float amount) {
    bounce_.Kill();
    // A punch killed half-way leaves the scale off its rest; start each one from the rest scale.
    transform().SetLocalScale(restScale_);
    bounce_ = tw::DOPunchScale(transform(), {amount, amount, amount}, kBounceSeconds, 10, 1);
}

void BuyButton::PlayBuy() {
    if (engine::GameObject* burst = buy.Get()) {
        burst->SetActive(true);
        engine::Transform& t = burst->transform();
        // A tween left from a quick earlier purchase would otherwise finish first and hide the new
        // burst.
        tw::KillAll(t);
        t.SetLocalScale({0.5f, 0.5f, 0.5f});
        engine::Ref<engine::GameObject> ref(burst);
        tw::DOScale(t, 1.5f, kBurstSeconds).SetUpdate(true).OnComplete([ref] {
            if (engine::GameObject* b = ref.Get()) b->SetActive(false);
        });
    }
    if (engine::UIImage* flash = buyFlash.Get()) {
        flash->SetColor(engine::Color::White());
        engine::Ref<engine::UIImage> ref(flash);
        tw::DOColor(engine::Color::White(), engine::Color(1, 1, 1, 0), kFlashSeconds,
                    [ref](const engine::Color& c) {
                        if (engine::UIImage* f = ref.Get()) f->SetColor(c);
                    })
            .SetUpdate(true)
            .SetTarget(flash);
    }
}

void BuyButton::ShowAd() {
    if (timeHandle_) timeHandle_->EaseOut(0);
    timeHandle_ = TimeManager::PauseGame(0);
    // Set before ShowRewarded: if the answer came inside that call, setting it afterwards would
    // leave the button ignoring taps.
    adInProgress_ = true;
    TimedInterstitial::ResetTimer();
    engine::Ref<BuyButton> self(this);
    OutsideServices::Ads().ShowRewarded(
        [self](const std::string& status, const std::string&, int) {
            if (BuyButton* b = self.Get()) b->RewardedOnOnAdReceivedRewardEvent(status);
        },
        "", 0);
    TimedInterstitial::ResetTimer();
}

void BuyButton::RewardedOnOnAdReceivedRewardEvent(const std::string& status) {
    engine::Log::Info(status);
    // Not a final answer, so the pause and the tap lock stay.
    if (status == ad_status::kStarted) return;
    if (status == ad_status::kSuccess) {
        if (onClaim_) onClaim_(true);
        TimedInterstitial::ResetTimer();
    }
    FinishAd();
}

void BuyButton::FinishAd() {
    adInProgress_ = false;
    if (timeHandle_) {
        timeHandle_->EaseOut(0);
        timeHandle_.reset();
    }
}

void BuyButton::OnDestroy() {
    // A button torn down during its advertisement must not leave the game paused.
    FinishAd();
}

}  // namespace game
