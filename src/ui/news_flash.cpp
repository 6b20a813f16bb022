/*
 * Takes messages one at a time from the front of NewsQueue and holds the game paused while one is
 * open. DisplayNext fills the panel, takes a pause handle and arms the summon button, whose answer
 * comes back through Summoned. That ends in OnClick, which shrinks the box and eases the pause out
 * over the same half second. Both tweens run on real time, since game time is paused.
 */
#include "ui/news_flash.h"

#include "engine/core/game_object.h"
#include "engine/inject/container.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "events/hazard_info.h"
#include "events/world_event_manager.h"
#include "framework/time_manager.h"
#include "ui/summon_hero_button.h"

namespace game {
namespace tw = engine::tween;

void NewsFlash::Awake() {
    instance_ = this;
    NewsQueue::SetDisplay(this);
}

void NewsFlash::Inject(engine::Container& container) { container_ = &container; }

void NewsFlash::Start() {
    if (!displaying_) DisplayNext();
}

void NewsFlash::OnDestroy() {
    if (instance_.Get() == this) instance_.Reset();
    NewsQueue::ClearDisplay(this);
    // Gives back the pause of a panel destroyed while open, with no easing.
    if (timeHandle_) timeHandle_->EaseOut(0);
    timeHandle_.reset();
}

void NewsFlash::DisplayNext() {
    auto& queue = NewsQueue::Messages();
    if (queue.empty()) {
        transform().SetLocalScale({});
        displaying_ = false;
        return;
    }
    current_ = std::move(queue.front());
    queue.pop_front();
    transform().SetLocalScale(engine::Vec3::One());
    if (topText) topText->SetText(current_.topText);
    if (bottomText) bottomText->SetText(current_.bottomText);
    if (timeHandle_) timeHandle_->EaseOut(0);
    timeHandle_ = TimeManager::PauseGame(kPauseEase);
    engine::Transform& box = textContainer ? textContainer->transform() : transform();
    // The growth starts from nothing; without a textContainer the box is this object itself, so
    // the full scale set above is replaced.
    box.SetLocalScale({});
    displaying_ = true;
    if (image && current_.hazardInfo) image->SetSprite(current_.hazardInfo->sprite);
    engine::Ref<NewsFlash> self(this);
    if (SummonHeroButton* b = heroButton.Get())
        b->SetData(current_.heroInfo, [self](bool granted) {
            if (NewsFlash* n = self.Get()) n->Summoned(granted);
        });
    tween_.Kill();
    tween_ = tw::DOScale(box, 1.0f, kTweenSeconds).SetEase(tw::Ease::OutBack).SetUpdate(true);
}

void NewsFlash::Summoned(bool granted) {
    if (granted && current_.heroInfo) {
        engine::GameObject* hero = HazardInfo::SummonCounter(container_, *current_.heroInfo, current_.point);
        // The template's marker stands for the hazard still to come: what lasts is the fresh cooldown.
        if (hero)
            if (WorldEventManager* m = WorldEventManager::instance()) m->ResetCooldown();
    }
    // A refused summon closes the panel as well, so play resumes whatever the button answers.
    OnClick();
}

void NewsFlash::OnClick() {
    if (!displaying_) return;
    // Cleared before the shrink starts, so a second tap during it does nothing.
    displaying_ = false;
    engine::Transform& box = textContainer ? textContainer->transform() : transform();
    tween_.Kill();
    tween_ = tw::DOScale(box, 0.0f, kTweenSeconds).SetEase(tw::Ease::InBounce).SetUpdate(true);
    if (timeHandle_) timeHandle_->EaseOut(kTweenSeconds);
    timeHandle_.reset();
}

}  // namespace game
