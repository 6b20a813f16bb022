#pragma once
// A press feedback for buttons: every click restarts a short shrink punch from the button's rest scale,
// so quick repeated clicks never make the button drift.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/tween_handle.h"

namespace game {

/// Punches the scale of the button on the same object on each click.
class ButtonPunch : public engine::Component {
public:
    static constexpr float kPunch = -0.1f;
    static constexpr float kSeconds = 0.1f;

    /// Editor fields: when overrideScale is on, the button rests at overrideStartScale instead of the scale
    /// it had on its first frame.
    bool overrideScale = false;
    engine::Vec3 overrideStartScale{1, 1, 1};

    /// The scale the button returns to after each punch.
    engine::Vec3 restScale() const { return overrideScale ? overrideStartScale : startScale_; }
    /// Called by the button's click (public for tests and for buttons wired by hand).
    void OnClick();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Vec3 startScale_{1, 1, 1};
    engine::tween::TweenHandle punch_;
    int listener_ = 0;
};

}  // namespace game
