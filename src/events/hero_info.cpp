/*
 * Keeps a counter hero in the camera's target group from Start to OnDestroy, and lets a hazard
 * buster strike at intervals until its lifetime runs out. Struck hazards and the buster itself
 * leave in the same way, by a shrink tween that destroys them at its end.
 */
#include "events/hero_info.h"

#include "engine/audio/audio_output.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "events/hazard_info.h"
#include "events/target_group_controller.h"

namespace game {
namespace tw = engine::tween;

void HeroInfo::Start() {
    engine::PlaySound(engine::Sound::HeroArrival);
    if (TargetGroupController* tg = TargetGroupController::instance())
        removeTargetHandle_ = tg->AddTemporaryTarget(visualPivot ? visualPivot->transform() : transform());
}

void HeroInfo::OnDestroy() {
    // The handle is empty when there was no controller at Start, and then nothing is called.
    if (auto remove = std::move(removeTargetHandle_)) remove();
    removeTargetHandle_ = nullptr;
}

namespace {
void ShrinkAway(engine::GameObject& object, float seconds) {
    engine::Ref<engine::GameObject> ref(&object);
    tw::DOScale(object.transform(), 0.0f, seconds).SetEase(tw::Ease::InBack).OnComplete([ref] {
        if (engine::GameObject* g = ref.Get()) engine::Destroy(g);
    });
}
}  // namespace

void HazardBuster::Update() {
    if (leaving_) return;
    const float dt = engine::Time::deltaTime();
    age_ += dt;
    if (age_ >= lifetime) {
        // Stops later frames from striking or starting a second shrink during the half second it
        // takes to leave.
        leaving_ = true;
        ShrinkAway(gameObject(), 0.5f);
        return;
    }
    // Starts at 0, so the first strike comes on the first frame.
    nextStrike_ -= dt;
    if (nextStrike_ > 0) return;
    nextStrike_ = strikeEvery;
    const engine::Vec3 me = transform().position();
    for (HazardInfo* h : HazardInfo::Live()) {
        engine::GameObject& g = h->gameObject();
        if (g.destroyRequested() || h->struck) continue;
        engine::Vec3 d = g.transform().position() - me;
        d.y = 0;
        if (d.SqrLength() > radius * radius) continue;
        h->struck = true;
        ++struck_;
        ShrinkAway(g, 1.0f);
    }
}

}  // namespace game
