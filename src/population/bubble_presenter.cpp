/*
 * Adjusts how a bubble looks once per frame. LateUpdate compares the popped flag with the last
 * frame's to catch the moment of a pop, reports the ball's screen position to HudLink and spawns
 * the burst, then sets the pulse and the cue and finally calls Place. Place puts the ball and the
 * pick sphere back at rest, measures the ball in screen pixels and shifts both by one world
 * vector. Setup has to come first: without a ball LateUpdate returns at once.
 */
#include "population/bubble_presenter.h"

#include <array>
#include <cmath>

#include "economy/hud_link.h"
#include "engine/core/accessibility.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/sphere_collider.h"
#include "engine/reactive/timers.h"
#include "engine/render/camera.h"
#include "engine/render/shape_renderer.h"
#include "population/poppable_bubble.h"

namespace game {

void BubblePresenter::Setup(engine::GameObject* ball, float ballRadius, engine::SphereCollider* pick,
                            engine::ShapeRenderer* cue, engine::Prefab burst) {
    ball_ = ball;
    ballRadius_ = ballRadius;
    pick_ = pick;
    cue_ = cue;
    // LateUpdate asks this Ref for a live object before it touches the raw cue_ pointer, so a
    // destroyed cue is skipped.
    cueObject_ = cue ? &cue->gameObject() : nullptr;
    if (cue) cueAlpha_ = cue->color.a;
    burst_ = std::move(burst);
    if (ball) restBall_ = ball->transform().localPosition();
    if (pick) restPick_ = pick->center();
}

void BubblePresenter::Start() {
    if (auto* bubble = gameObject().GetComponent<PoppableBubble>(); bubble && cueObject_.Get())
        bubble->SetTutorial(cueObject_.Get());
}

void BubblePresenter::LateUpdate() {
    engine::GameObject* ball = ball_.Get();
    if (!ball) return;
    const auto* bubble = gameObject().GetComponent<PoppableBubble>();
    const bool popped = bubble && bubble->popped();
    if (popped && !wasPopped_)
        if (const engine::Camera* camera = engine::Camera::main()) {
            // Place has not run yet in this frame, so this is still the shifted spot where the
            // player saw the ball.
            const engine::Vec3 at = camera->WorldToScreenPoint(ball->transform().position());
            if (at.z > 0) HudLink::NoteCollect({at.x, at.y});
        }
    if (popped && !wasPopped_ && burst_.valid()) {
        engine::GameObject* burst = burst_.Instantiate(ball->transform().position(), engine::Quat::Identity());
        engine::Ref<engine::GameObject> ref = burst;
        engine::Timer(kBurstSeconds).Subscribe([ref](const engine::Unit&) {
            if (engine::GameObject* o = ref.Get()) engine::Destroy(o);
        });
    }
    wasPopped_ = popped;

    // Reduced motion: the ball stands still and the cue is a steady ring.
    const bool still = engine::Accessibility::reducedMotion();
    const float now = engine::Time::time();
    // The scale swings between 0.94 and 1.06 around the resting size.
    const float breath = still ? 1.0f : 1.0f + kPulseAmount * std::sin(2.0f * engine::kPi * now / kPulsePeriod);
    ball->transform().SetLocalScale(engine::Vec3::One() * breath);
    if (engine::GameObject* cue = cueObject_.Get(); cue && cue->activeSelf()) {
        // The cue is for a player who has not popped a bubble yet in this run.
        if (HudLink::LastCollect().known) {
            cue->SetActive(false);
        } else {
            const float phase = still ? 0.0f : std::fmod(now / kPulsePeriod, 1.0f);
            // Over one period the ring grows from 1 to 1.5 times its size while its alpha falls to
            // a quarter, for example from 0.8 to 0.2.
            cue->transform().SetLocalScale(engine::Vec3::One() * (1.0f + 0.5f * phase));
            cue_->color.a = cueAlpha_ * (1.0f - 0.75f * phase);  // never quite gone: always a cue
        }
    }
    Place();
}

void BubblePresenter::Place() {
    engine::GameObject* ball = ball_.Get();
    engine::Transform& root = transform();
    // Back to rest first: measured from last frame's shifted place, the shift would build up or
    // flicker.
    ball->transform().SetLocalPosition(restBall_);
    if (pick_) pick_->SetCenter(restPick_);
    liftPixels_ = sidePixels_ = 0;
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    ball->transform().SetRotation(camera->transform().rotation());
    if (std::fabs(root.lossyScale().y) < 0.05f) return;  // popping in or out: nothing to tap yet

    const engine::Vec3 centre = ball->transform().position();
    const engine::Vec3 c = camera->WorldToScreenPoint(centre);
    if (c.z <= 0) return;
    const engine::Vec3 up = camera->transform().up();
    // A point one ball radius along the camera's up axis gives the radius in pixels. With
    // ballRadius_ 1 and r 40, one pixel is 1/40 of a world unit, so a lift of 32 px becomes 0.8
    // units.
    const engine::Vec3 rim = camera->WorldToScreenPoint(centre + up * ballRadius_);
    const float r = engine::Vec2::Distance({c.x, c.y}, {rim.x, rim.y});
    if (!(r > 0.5f)) return;
    const engine::Rect field = HudLink::Playfield();
    float lift = 0;  // screen pixels upwards
    if (c.y + r + kLiftMargin > field.yMax())
        lift = c.y + r + kLiftMargin - field.yMax();
    else if (c.y - r - kLiftMargin < field.yMin())
        lift = -(field.yMin() - (c.y - r - kLiftMargin));
    // Off the playfield's sides first, then off a side panel that stands over it.
    float aside = 0;  // screen pixels to the right
    if (c.x - r - kLiftMargin < field.xMin())
        aside = field.xMin() - (c.x - r - kLiftMargin);
    else if (c.x + r + kLiftMargin > field.xMax())
        aside = -(c.x + r + kLiftMargin - field.xMax());
    std::array<engine::Rect, HudLink::kMaxSidePanels> panels;
    const size_t panelCount = HudLink::SidePanels(panels);
    // Screen y grows downwards here, so a lift lowers it. With c.y 980, r 40 and yMax 1000 the
    // lift is 32, and the ball's lower edge plus margin ends at 948 + 40 + 12 = 1000.
    const float cy = c.y - lift;
    for (size_t i = 0; i < panelCount; ++i) {
        const engine::Rect& p = panels[i];
        const float cx = c.x + aside;
        const bool overlaps = cx + r + kLiftMargin > p.xMin() && cx - r - kLiftMargin < p.xMax() &&
                              cy + r + kLiftMargin > p.yMin() && cy - r - kLiftMargin < p.yMax();
        if (!overlaps) continue;
        // The ball leaves towards the middle of the field. For a left panel ending at 200, with cx
        // 180 and r 40, aside grows by 72 and the ball's left edge plus margin lands on 200.
        if (p.center().x < field.center().x)
            aside += p.xMax() + r + kLiftMargin - cx;
        else
            aside -= cx + r + kLiftMargin - p.xMin();
    }
    if (lift == 0 && aside == 0) return;
    // Along the camera's up and right axes the depth stays, so a world length maps to pixels as the radius
    // does.
    const engine::Vec3 shift = (up * lift + camera->transform().right() * aside) * (ballRadius_ / r);
    ball->transform().SetLocalPosition(root.InverseTransformPoint(centre + shift));
    if (pick_) pick_->SetCenter(root.InverseTransformPoint(root.TransformPoint(restPick_) + shift));
    liftPixels_ = lift;
    sidePixels_ = aside;
}

}  // namespace game
