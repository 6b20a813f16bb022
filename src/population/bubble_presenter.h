#pragma once
// How a tap bubble shows itself, beside what it does: the ball turns to face the camera and breathes
// gently, moves out from under the HUD and in from the screen's sides (up, down and sideways, along the
// camera's own axes) so that it can always be tapped, shows a tap cue until the player
// has popped a first bubble, and bursts into sparks when popped.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/inject/prefab.h"

namespace engine {
class GameObject;
class ShapeRenderer;
class SphereCollider;
}  // namespace engine

namespace game {

class PoppableBubble;

/// The bubble's presentation: facing, pulse, lift into the playfield, tap cue and pop burst.
class BubblePresenter : public engine::Component {
public:
    /// [Units: s] One breath of the pulse.
    static constexpr float kPulsePeriod = 1.1f;
    /// Relative size change of the pulse.
    static constexpr float kPulseAmount = 0.06f;
    /// [Units: px] Room kept between a lifted ball and the HUD.
    static constexpr float kLiftMargin = 12.0f;
    /// [Units: s] Life of the pop burst object.
    static constexpr float kBurstSeconds = 0.8f;

    /// The object holding the ball's visuals, its resting place (local to the bubble) and the pick sphere
    /// that moves with it; the cue (may be null) is an expanding ring; the burst is spawned at a pop.
    void Setup(engine::GameObject* ball, float ballRadius, engine::SphereCollider* pick,
               engine::ShapeRenderer* cue, engine::Prefab burst);

    /// [Units: px] How far the ball was moved up (positive) or down on screen to stay clear of the HUD in
    /// the last frame.
    float liftPixels() const { return liftPixels_; }
    /// [Units: px] How far the ball was moved right (positive) or left on screen to stay inside the
    /// playfield's sides in the last frame.
    float sidePixels() const { return sidePixels_; }

    const char* TypeName() const override { return "BubblePresenter"; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Place();

    engine::Ref<engine::GameObject> ball_;
    engine::Ref<engine::GameObject> cueObject_;
    engine::ShapeRenderer* cue_ = nullptr;
    engine::SphereCollider* pick_ = nullptr;
    engine::Prefab burst_;
    engine::Vec3 restBall_;
    engine::Vec3 restPick_;
    float ballRadius_ = 1;
    float cueAlpha_ = 0.8f;
    float liftPixels_ = 0;
    float sidePixels_ = 0;
    bool wasPopped_ = false;
};

}  // namespace game
