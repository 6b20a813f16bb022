/*
 * Each shaker counts down on its own, but they share one tween handle and a count of shakers that
 * have updated, which tells OnDestroy when the last one goes.
 */
#include "events/earth_shaker.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"

namespace game {
namespace {
engine::Transform* ShakeTarget() {
    engine::Camera* main = engine::Camera::main();
    return main ? main->transform().parent() : nullptr;
}
}  // namespace

void EarthShaker::Update() {
    // Counted at the first update, so a shaker destroyed before it ran leaves the count alone.
    if (!counted_) {
        counted_ = true;
        ++live_;
    }
    cooldown_ -= engine::Time::deltaTime();
    if (cooldown_ > 0) return;
    engine::Transform* rig = ShakeTarget();
    prevShake_.Kill();
    if (rig) {
        // The killed shake may have stopped off centre; without this the offsets could add up.
        rig->SetLocalPosition({});
        const float duration = pulse.Sample(gauss_.Sample());
        const float power = strength.Sample(gauss_.Sample());
        prevShake_ = engine::tween::DOShakePosition(*rig, duration, power, 10, 90, true);
    }
    cooldown_ = interval.Sample(gauss_.Sample());
}

void EarthShaker::OnDestroy() {
    if (!counted_) return;
    counted_ = false;
    if (--live_ > 0) return;
    // A shake cut off half way would leave the view off its shot.
    prevShake_.Kill();
    if (engine::Transform* rig = ShakeTarget()) rig->SetLocalPosition({});
}

}  // namespace game
