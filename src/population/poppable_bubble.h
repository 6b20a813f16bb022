#pragma once
// A tap bubble: pops in when its creator leases and initialises it, runs the creator's action once when
// tapped, shrinks away and hands itself back (dispose) when the shrink ends.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/tween/tween_handle.h"
#include "population/ipoppable.h"

namespace game {

/// The birth and money bubble's behaviour: Init on every lease, Pop at most once per use.
class PoppableBubble : public engine::Component, public IPoppable {
public:
    static constexpr float kGrowSeconds = 0.5f;
    static constexpr float kShrinkSeconds = 0.5f;
    /// The HUD tutorial step during which popping a bubble is the lesson.
    static constexpr int kTutorialPopStep = 3;

    /// Grows the bubble from nothing and arms it: `onPopped` runs at the pop, `dispose` once the pop
    /// animation has ended (it gives the bubble back to its pool). Either may be empty.
    virtual void Init(std::function<void()> onPopped, std::function<void()> dispose);
    /// Hides the hint, runs onPopped, shrinks the bubble and then runs dispose. A bubble already popped
    /// in this use ignores it (a second tap during the animation).
    void Pop() override;

    bool popped() const { return popped_; }
    /// True from the end of the grow until the pop: the bubble stands at full size.
    bool grown() const { return grown_; }
    /// Game time (Time::timeAsDouble) at which the grow ended; meaningful while grown().
    double grownAt() const { return grownAt_; }
    /// Optional hint object shown on the bubble (editor content); hidden at the pop.
    engine::GameObject* tutorial() const { return tutorial_.Get(); }
    void SetTutorial(engine::GameObject* hint) { tutorial_ = hint; }

    const char* TypeName() const override { return "PoppableBubble"; }

protected:
    /// The pop without the tutorial step; PoppableBubble2 pops this way.
    void PopBubble();
    /// Kills the running grow or shrink tween, so the newest animation alone drives the scale.
    void KillScaleTween();

private:
    std::function<void()> onPopped_;
    std::function<void()> dispose_;
    bool popped_ = false;
    bool grown_ = false;
    double grownAt_ = 0;
    engine::Ref<engine::GameObject> tutorial_;
    engine::tween::TweenHandle scaleTween_;
};

}  // namespace game
