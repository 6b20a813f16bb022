/*
 * Runs the hazard on two clocks: the frame update turns, moves, ages and fades it, while the
 * physics step counts ticks and kills. Construct has to come first, since it draws the random
 * values both use and subscribes to the state that sets `live_`. Once `dying_` is set Tick stops
 * killing, though the zone still drifts while it shrinks.
 */
#include "events/environmental_hazard.h"

#include "economy/game_state_service.h"
#include "engine/audio/audio_output.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/inject/container.h"
#include "engine/reactive/subscription.h"
#include "engine/tween/tweens.h"
#include "events/grid_scan.h"
#include "events/hazard_stats.h"
#include "framework/utils/gaussian_random.h"

namespace game {

void EnvironmentalHazard::Inject(engine::Container& container) { Construct(container.Resolve<GameStateService>()); }

void EnvironmentalHazard::Construct(GameStateService& gameState) {
    engine::Ref<EnvironmentalHazard> self(this);
    engine::AddTo(engine::Observe(gameState.state()).Subscribe([self](const GameState& s) {
        if (EnvironmentalHazard* h = self.Get()) h->live_ = s == GameState::Game;
    }),
                  *this);
    GaussianRandom gauss(0, 1);
    // Baked once, so turn rate, speed and radius stay fixed for the hazard's whole life.
    turnRate.Bake(gauss.Sample());
    speed.Bake(gauss.Sample());
    radius.Bake(gauss.Sample());
    lifetimeLeft_ = lifetime.Sample(gauss.Sample());
    transform().SetLocalScale({});
    engine::tween::DOScale(transform(), radius.baked, 2.0f);
}

void EnvironmentalHazard::Update() {
    if (!live_) return;
    const float dt = engine::Time::deltaTime();
    engine::Transform& t = transform();
    t.SetRotation(engine::Quat::AngleAxis(turnRate.baked * dt, engine::Vec3::Up()) * t.rotation());
    t.SetPosition(t.position() + t.forward() * (speed.baked * dt));
    lifetimeLeft_ -= dt;
    nextRumble_ -= dt;
    if (nextRumble_ <= 0 && !dying_) {
        engine::PlaySound(engine::Sound::Storm);
        nextRumble_ = kRumbleEvery;
    }
    if (lifetimeLeft_ > 0 || dying_) return;
    // Set before the tween starts, so that later frames do not start a second fade.
    dying_ = true;
    engine::Ref<engine::GameObject> self(&gameObject());
    engine::tween::DOScale(t, 0.0f, 1.0f).OnComplete([self] {
        if (engine::GameObject* g = self.Get()) engine::Destroy(g);
    });
}

void EnvironmentalHazard::FixedUpdate() {
    if (live_) Tick();
}

void EnvironmentalHazard::Tick() {
    if (dying_) return;
    ++damageTicks_;
    // With the defaults 100 and 25, kills are tried at ticks 100, 125, 150; a grace of 110 would
    // give 125 first. Testing `tickInterval` before the modulo avoids dividing by zero.
    if (damageTicks_ < graceTicks || tickInterval <= 0 || damageTicks_ % tickInterval != 0) return;
    const engine::Vec3 at = transform().position();
    const float reach = radius.baked + 1;
    ScanAround(at, [&](Human& h) {
        // Compares squares to spare a root: a baked radius of 5 reaches 6, so a squared distance
        // of 36 or more is out.
        if (!h.alive() || (h.transform().position() - at).SqrLength() >= reach * reach) return false;
        HazardStats::Kill(h);
        return true;
    });
}

}  // namespace game
