/*
 * Plays a strike as two timed steps. Start lifts the visual and runs the fall, whose completion
 * calls Hit; Hit kills, shows the explosion and starts the wait that destroys both objects. Only
 * the visual moves, so the component's own position is the impact point throughout.
 */
#include "events/meteor.h"

#include "engine/audio/audio_output.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "events/grid_scan.h"
#include "events/hazard_stats.h"
#include "framework/coroutine_builder.h"

namespace game {

void Meteor::Start() {
    if (engine::GameObject* v = visual.Get()) v->transform().SetLocalPosition({0, kFallHeight, 0});
    // Multiplied on the left, the random turn goes around the parent's vertical axis and keeps the
    // pivot's own tilt.
    if (engine::GameObject* p = visualPivot.Get())
        p->transform().SetLocalRotation(
            engine::Quat::AngleAxis(engine::Random::RangeFloat(-45, 45), engine::Vec3::Up()) *
            p->transform().localRotation());
    engine::PlaySound(engine::Sound::MeteorFall);
    engine::Ref<Meteor> self(this);
    CoroutineBuilder::Duration(this, flyDuration)
        ->AddOngoing([self](float p) {
            Meteor* m = self.Get();
            // The height falls evenly with progress: at p = 0.25 it is 400 * 0.75 = 300.
            if (engine::GameObject* v = m ? m->visual.Get() : nullptr)
                v->transform().SetLocalPosition({0, kFallHeight * (1 - engine::mathf::Clamp01(p)), 0});
        })
        ->AddOnComplete([self](float) {
            if (Meteor* m = self.Get()) m->Hit();
        })
        ->Run();
}

void Meteor::Hit() {
    landed_ = true;
    if (engine::GameObject* v = visual.Get()) v->transform().SetLocalPosition({});
    const engine::Vec3 at = transform().position();
    // Compared with squared distances: a radius of 8 gives 64, and a person exactly on the edge is
    // spared.
    const float r2 = radius * radius;
    // Collected first: a death changes the grid under the scan.
    Human* victims[9 * Consts::CellPopulation];
    int count = 0;
    ScanAround(at, [&](Human& h) {
        if ((h.transform().position() - at).SqrLength() < r2 && engine::Random::value() < killChance)
            victims[count++] = &h;
        return false;
    });
    engine::PlaySound(engine::Sound::Explosion);
    for (int i = 0; i < count; ++i) HazardStats::Kill(*victims[i]);
    if (engine::GameObject* e = explosion.Get()) {
        e->transform().SetParent(nullptr, true);
        e->SetActive(true);
    }
    // Once detached, the explosion no longer goes with the meteor, so each is destroyed through
    // its own reference.
    engine::Ref<engine::GameObject> boom = explosion;
    engine::Ref<engine::GameObject> self(&gameObject());
    CoroutineBuilder::Duration(this, kAfterImpact)
        ->AddOnComplete([boom, self](float) {
            if (engine::GameObject* e = boom.Get()) engine::Destroy(e);
            if (engine::GameObject* g = self.Get()) engine::Destroy(g);
        })
        ->Run();
}

}  // namespace game
