/*
 * Start notes the scale and subscribes to the UIButton on the same object, each click then runs
 * one punch through OnClick, and OnDestroy drops the subscription.
 */
#include "ui/button_punch.h"

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_button.h"

namespace game {
namespace tw = engine::tween;

void ButtonPunch::Start() {
    startScale_ = transform().localScale();
    if (auto* button = gameObject().GetComponent<engine::UIButton>()) {
        engine::Ref<ButtonPunch> self(this);
        listener_ = button->onClick.AddListener([self] {
            if (ButtonPunch* p = self.Get()) p->OnClick();
        });
    }
}

void ButtonPunch::OnDestroy() {
    // Still 0 when Start found no UIButton.
    if (listener_ == 0) return;
    if (auto* button = gameObject().GetComponent<engine::UIButton>()) button->onClick.RemoveListener(listener_);
}

void ButtonPunch::OnClick() {
    punch_.Kill();
    const engine::Vec3 rest = restScale();
    transform().SetLocalScale(rest);
    engine::Ref<ButtonPunch> self(this);
    // restScale is read again at the end, so an override changed during the punch still takes
    // effect.
    punch_ = tw::DOPunchScale(transform(), {kPunch, kPunch, kPunch}, kSeconds, 10, 1).OnComplete([self] {
        if (ButtonPunch* p = self.Get()) p->transform().SetLocalScale(p->restScale());
    });
}

}  // namespace game
