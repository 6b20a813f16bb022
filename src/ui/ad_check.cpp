/*
 * Runs a pop-up that offers a reward for an advertisement and reports the outcome to a callback.
 * Show stores the callback, pauses the game and grows the card; Accept or Decline then settles the
 * choice, and an advertisement's result comes back through OnRewardedAdReceivedRewardEvent. Both
 * routes call Answer and then Hide, which ends the pause and shrinks the card. visible_ stays true
 * until the shrinking is done, while answered_ blocks a second choice.
 */
#include "ui/ad_check.h"

#include <algorithm>

#include "economy/outside_services.h"
#include "economy/timed_interstitial.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "framework/time_manager.h"
#include "services/ad_service.h"

namespace game {
namespace tw = engine::tween;

void AdCheck::Awake() {
    instance_ = this;
    IHeroAdOffer::SetCurrent(this);
}

void AdCheck::Start() {
    // Someone may have opened it in the frame it was made; that pop-up stays.
    if (!visible_) Hide(true);
}

void AdCheck::OnDestroy() {
    // A pop-up awoken later may have taken the slot, and its registration must stay.
    if (instance_.Get() == this) instance_.Reset();
    IHeroAdOffer::ClearCurrent(this);
    // Keeps the pause from outlasting a pop-up destroyed while open.
    EaseOutPause();
}

engine::GameObject* AdCheck::Panel() { return panel ? panel.Get() : &gameObject(); }

engine::Transform& AdCheck::PopUpTransform() {
    if (engine::GameObject* p = popUp.Get()) return p->transform();
    return Panel()->transform();
}

void AdCheck::Show(const std::string& message, size_t image, Callback callback) {
    if (visible_) return;
    visible_ = true;
    answered_ = false;
    adRequest_ = 0;
    if (image >= sprites.size())
        engine::Log::Error("AdCheck: no picture " + std::to_string(image) + " (there are " +
                           std::to_string(sprites.size()) + ")");
    // Runs over all the pictures, so an index out of range turns every one of them off.
    for (size_t i = 0; i < sprites.size(); ++i)
        if (engine::UIImage* s = sprites[i].Get()) s->SetEnabled(i == image);
    if (engine::UIText* t = text.Get()) t->SetText(message);
    callback_ = std::move(callback);
    Panel()->SetActive(true);
    engine::Transform& card = PopUpTransform();
    // The old tween must stop before the scale is set, or it could overwrite the starting value of
    // zero.
    tween_.Kill();
    card.SetLocalScale({0, 0, 0});
    tween_ = tw::DOScale(card, 1.0f, kTweenSeconds).SetUpdate(true);
    // Any handle still held is released before a new pause replaces it.
    EaseOutPause();
    timeHandle_ = TimeManager::PauseGame(0);
}

// A name without a matching picture also counts as not found: with three names and two sprites,
// the third name gives 2, which is sprites.size().
size_t AdCheck::PictureIndex(const std::string& name) const {
    const auto it = std::find(spriteNames.begin(), spriteNames.end(), name);
    if (it == spriteNames.end() || static_cast<size_t>(it - spriteNames.begin()) >= sprites.size())
        return sprites.size();
    return static_cast<size_t>(it - spriteNames.begin());
}

void AdCheck::ShowHeroOffer(const std::string& message, const std::string& picture,
                            std::function<void(bool)> callback) {
    Show(message, PictureIndex(picture), std::move(callback));
}

void AdCheck::Accept() {
    if (!visible_ || answered_) return;
    // Checked before answered_ is set, because Decline returns early once an answer is recorded.
    if (!OutsideServices::hasAds() || !OutsideServices::Ads().IsRewardedAdReady()) {
        Decline();
        return;
    }
    answered_ = true;
    const int request = nextRequest_++;
    // Stored before ShowRewarded, so a result delivered during that call already matches.
    adRequest_ = request;
    engine::Ref<AdCheck> self(this);
    OutsideServices::Ads().ShowRewarded(
        [self, request](const std::string& status, const std::string&, int) {
            AdCheck* a = self.Get();
            if (!a) return;
            // Show sets adRequest_ to 0 and each Accept that starts an advertisement takes a new
            // id, so a late result of request 1 cannot settle request 2.
            if (a->adRequest_ != request) {
                engine::Log::Info("AdCheck: result of an earlier advertisement ignored: " + status);
                return;
            }
            a->OnRewardedAdReceivedRewardEvent(status);
        },
        "", 0);
    TimedInterstitial::ResetTimer();
}

void AdCheck::Decline() {
    if (!visible_ || answered_) return;
    answered_ = true;
    Answer(false);
    Hide(false);
}

void AdCheck::OnRewardedAdReceivedRewardEvent(const std::string& status) {
    engine::Log::Info(status);
    // The start notice is no outcome: the request stays open and the callback keeps waiting. Any
    // other status but success counts as no reward.
    if (status == ad_status::kStarted) return;
    // With the id cleared, a second final status for the same request no longer matches and is
    // ignored.
    adRequest_ = 0;
    const bool rewarded = status == ad_status::kSuccess;
    // The callback runs before Hide, while visible_ is still true, so a Show made from inside it
    // is ignored.
    Answer(rewarded);
    if (rewarded) TimedInterstitial::ResetTimer();
    Hide(false);
}

void AdCheck::Answer(bool rewarded) {
    // Taken out and cleared before the call, so the callback cannot run twice even if it leads
    // back here. The explicit null is needed because a moved-from std::function has an unspecified
    // state.
    Callback callback = std::move(callback_);
    callback_ = nullptr;
    if (callback) callback(rewarded);
}

void AdCheck::Hide(bool fast) {
    EaseOutPause();
    // Stops a growing tween that is still running, so the two do not pull the scale in opposite
    // directions.
    tween_.Kill();
    if (fast) {
        visible_ = false;
        Panel()->SetActive(false);
        return;
    }
    // The pop-up may be destroyed during the shrink, so the completion step checks a Ref before
    // touching it.
    engine::Ref<AdCheck> self(this);
    tween_ = tw::DOScale(PopUpTransform(), 0.0f, kTweenSeconds)
                 .SetEase(tw::Ease::InBack)
                 .SetUpdate(true)
                 .OnComplete([self] {
                     AdCheck* a = self.Get();
                     if (!a) return;
                     a->visible_ = false;
                     a->Panel()->SetActive(false);
                 });
}

// The handle is dropped after use, so Show, Hide and OnDestroy can each call this and a repeat
// does nothing.
void AdCheck::EaseOutPause() {
    if (timeHandle_) {
        timeHandle_->EaseOut(0);
        timeHandle_.reset();
    }
}

}  // namespace game
