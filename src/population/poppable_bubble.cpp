#include "population/poppable_bubble.h"

#include <utility>

#include "economy/hud_link.h"
#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"

namespace game {

void PoppableBubble::Init(std::function<void()> onPopped, std::function<void()> dispose) {
    KillScaleTween();
    engine::Transform& t = transform();
    t.SetLocalScale(engine::Vec3::Zero());
    scaleTween_ = engine::tween::DOScale(t, 1.0f, kGrowSeconds).SetEase(engine::tween::Ease::OutBounce);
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
    popped_ = true;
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
