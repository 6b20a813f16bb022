/*
 * Offers a hero and reports through a callback whether the summon was granted. SetData arms the
 * button, and OnClick either grants the free summon at once or starts a rewarded advertisement
 * whose statuses reach OnReward. clicked_ allows one click per offer, and adRequest_ ties an
 * advertisement to the offer it was started for. The global instance also pops in, counts down and
 * hides itself, while the other leaves its showing to its owner.
 */
#include "ui/summon_hero_button.h"

#include "economy/game_state_service.h"
#include "economy/outside_services.h"
#include "economy/timed_interstitial.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/inject/container.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_image.h"
#include "services/ad_service.h"

namespace game {
namespace tw = engine::tween;

SavedValue<bool>& SummonHeroButton::FirstFree() {
    // One saved value serves all buttons; it reads true until the free summon is spent.
    static SavedValue<bool> saved(kFirstFreeKey, true);
    return saved;
}

void SummonHeroButton::Inject(engine::Container& container) { Construct(container.Resolve<GameStateService>()); }

void SummonHeroButton::Construct(GameStateService& gameState) {
    gameState_ = &gameState;
    // Each button reads the flag once: one made while the free summon was unused keeps its own.
    free_ = FirstFree().Value();
    if (free_)
        if (engine::UIImage* ad = adImage.Get()) ad->gameObject().SetActive(false);
    if (isGlobalInstance) {
        IHeroOffers::SetGlobal(this);
        gameObject().SetActive(false);
        visible_ = false;
    } else {
        visible_ = true;
    }
}

void SummonHeroButton::OnDestroy() {
    IHeroOffers::ClearGlobal(this);
    if (timer_) timer_->Stop();
}

void SummonHeroButton::SetData(std::shared_ptr<const HeroTemplate> hero, std::function<void(bool)> callback) {
    if (gameState_) {
        const GameState s = gameState_->current();
        // Once the game is being won or reloaded the offer is dropped whole, leaving the previous
        // hero and callback in place.
        if (s == GameState::PreWin || s == GameState::Win || s == GameState::Reload) return;
    }
    callback_ = std::move(callback);
    if (heroImage && hero && !hero->sprite.empty())
        heroImage->SetSprite(hero->sprite);
    else
        engine::Log::Error("Setting Hero icon to the button failed :(");
    for (const auto& img : heroColoredImages)
        if (img && hero) img->SetColor(hero->color);
    hero_ = std::move(hero);
    clicked_ = false;
    // Disowns an advertisement from an earlier offer: if request 1 is still running, its next
    // status compares 1 with 0 and is ignored.
    adRequest_ = 0;
    ++offerCount_;
    if (!isGlobalInstance) return;
    gameObject().SetActive(true);
    tween_.Kill();
    transform().SetLocalScale({});
    tween_ = tw::DOScale(transform(), 1.0f, kTweenSeconds).SetEase(tw::Ease::OutBounce);
    visible_ = true;
    engine::Ref<SummonHeroButton> self(this);
    CoroutineBuilder::Duration(this, showDuration)
        ->AddCancelConditions([self](float) { return !self || !self->visible_; })
        ->AddOnComplete([self](float) {
            if (SummonHeroButton* b = self.Get()) b->Hide();
        })
        ->Run();
    endTime_ = engine::Time::time() + showDuration;
}

void SummonHeroButton::Update() {
    // The fill is the share of time left: with 15 s in all and 6 s to go it is 0.4.
    if (visible_ && progressImage) progressImage->SetFillAmount((endTime_ - engine::Time::time()) / showDuration);
}

void SummonHeroButton::OnClick() {
    if (clicked_) return;
    clicked_ = true;
    if (free_) {
        free_ = false;
        FirstFree().SetValue(false);
        if (engine::UIImage* ad = adImage.Get()) ad->gameObject().SetActive(true);
        // The callback is called through a copy, which stays alive even if the call arms a new
        // offer and replaces callback_.
        if (auto cb = callback_) cb(true);
    } else if (OutsideServices::hasAds() && OutsideServices::Ads().IsRewardedAdReady()) {
        TimedInterstitial::ResetTimer();
        const int request = nextRequest_++;
        // Stored before the advertisement is shown, so a status delivered during that very call
        // already matches.
        adRequest_ = request;
        engine::Ref<SummonHeroButton> self(this);
        OutsideServices::Ads().ShowRewarded(
            [self, request](const std::string& status, const std::string&, int) {
                SummonHeroButton* b = self.Get();
                if (!b || b->adRequest_ != request) return;
                b->OnReward(status);
            },
            "", 0);
    }
    // Hiding leaves adRequest_ alone, so the result of a running advertisement still reaches the
    // callback.
    if (isGlobalInstance) Hide();
}

void SummonHeroButton::OnReward(const std::string& status) {
    engine::Log::Info(status);
    // This status only reports the start, so the request stays open; whichever other status comes
    // first settles it.
    if (status == ad_status::kStarted) return;
    adRequest_ = 0;
    const bool success = status == ad_status::kSuccess;
    if (auto cb = callback_) cb(success);
    if (success) TimedInterstitial::ResetTimer();
    if (isGlobalInstance) Hide();
}

void SummonHeroButton::Hide() {
    if (!visible_) return;
    // Falls before the shrink begins: it cancels the countdown, and a new offer that sets it again
    // keeps the object active.
    visible_ = false;
    tween_.Kill();
    engine::Ref<SummonHeroButton> self(this);
    tween_ = tw::DOScale(transform(), 0.0f, kTweenSeconds).SetEase(tw::Ease::InBack).OnComplete([self] {
        // A new offer may have come while it shrank.
        if (SummonHeroButton* b = self.Get(); b && !b->visible_) b->gameObject().SetActive(false);
    });
}

}  // namespace game
