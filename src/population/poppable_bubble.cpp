/*
 * Runs one use of a bubble as grow, pop and shrink on a single scale tween. Init ends any tween
 * left from the last use, starts the grow and stores both callbacks; the pop runs the first at
 * once and leaves the second to the end of the shrink.
 */
#include "population/poppable_bubble.h"

#include <utility>

#include "economy/hud_link.h"
#include "engine/audio/audio_output.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/tween/tweens.h"

namespace game {

void PoppableBubble::Init(std::function<void()> onPopped, std::function<void()> dispose) {
    KillScaleTween();
    engine::Transform& t = transform();
    t.SetLocalScale(engine::Vec3::Zero());
    scaleTween_ = engine::tween::DOScale(t, 1.0f, kGrowSeconds).SetEase(engine::tween::Ease::OutBounce);
    grown_ = false;
    // The Ref reads empty if the bubble is destroyed while growing, and the callback then does
    // nothing.
    engine::Ref<PoppableBubble> self(this);
    scaleTween_.OnComplete([self] {
        if (PoppableBubble* b = self.Get()) {
            b->grown_ = true;
            b->grownAt_ = engine::Time::timeAsDouble();
        }
    });
    onPopped_ = std::move(onPopped);
    dispose_ = std::move(dispose);
    popped_ = false;
}

void PoppableBubble::Pop() {
    if (popped_) return;
    PopBubble();
    if (HudLink::tutorialProgress() == kTutorialPopStep) HudLink::AdvanceTutorial();
}

void PoppableBubble::PopBubble() {
    // Set before onPopped_ runs, so a Pop made from inside that callback returns at once.
    popped_ = true;
    grown_ = false;
    engine::PlaySound(engine::Sound::BubblePop);
    if (engine::GameObject* hint = tutorial_.Get()) hint->SetActive(false);
    if (onPopped_) onPopped_();
    KillScaleTween();
    scaleTween_ =
        engine::tween::DOScale(transform(), 0.0f, kShrinkSeconds).SetEase(engine::tween::Ease::OutBack);
    if (dispose_) scaleTween_.OnComplete(dispose_);
}

void PoppableBubble::KillScaleTween() {
    if (scaleTween_.IsActive()) scaleTween_.Kill();
    scaleTween_ = {};
}

}  // namespace game
