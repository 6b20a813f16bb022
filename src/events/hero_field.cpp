/*
 * Runs the powers of the flying heroes. The shared Update counts a cooldown down and calls the
 * kind's Cast, and starts the cooldown again when the cast reports that it acted. Cupid's cast
 * walks the population grid, while the other two choose from the live hazards and set `struck` on
 * what they take, so that later casts pass it over. Their beams are then redrawn by routines, and
 * the victim ends in a shrink tween that destroys it. These callbacks run after the cast has
 * returned, so they reach beam and victim through Refs and test them on each call.
 */
#include "events/hero_field.h"

#include <cmath>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/shape_renderer.h"
#include "engine/tween/tweens.h"
#include "events/hazard_info.h"
#include "events/hunters.h"
#include "framework/coroutine_builder.h"
#include "population/human.h"

namespace game {
namespace tw = engine::tween;
using engine::Vec3;

namespace {
// The tween ends long after this call returns, so its completion looks the object up again; if
// something else destroyed it in the meantime, there is nothing left to do.
void ShrinkAway(engine::GameObject& object, float seconds) {
    engine::Ref<engine::GameObject> ref(&object);
    tw::DOScale(object.transform(), 0.0f, seconds).SetEase(tw::Ease::InBack).OnComplete([ref] {
        if (engine::GameObject* g = ref.Get()) engine::Destroy(g);
    });
}

// An object whose destruction has been requested may still resolve through its Ref, so it counts
// as gone too and gets no shrink tween.
bool Gone(const engine::Ref<engine::GameObject>& ref) {
    const engine::GameObject* g = ref.Get();
    return !g || g->destroyRequested();
}
}  // namespace

// ---- BeamLine ------------------------------------------------------------------------------------------

void BeamLine::DrawTo(Vec3 to) {
    // Both ends are stored before the cylinder is looked up, so from() and to() are up to date
    // even when there is no `ray`.
    from_ = transform().position();
    to_ = to;
    engine::ShapeRenderer* r = ray.Get();
    if (!r) return;
    engine::Transform& t = r->transform();
    const Vec3 d = to_ - from_;
    const float length = d.Length();
    // The cylinder is placed by its middle: a beam from x = 0 to x = 10 is centred at x = 5.
    t.SetPosition(from_ + d * 0.5f);
    // The cylinder stands along its local y: turn y onto the beam.
    if (length > 1e-4f) {
        // Beams of 0.0001 units or less never get here: they have no usable direction, and the
        // cylinder keeps its last rotation.
        const Vec3 dir = d / length;
        // The up vector must not be parallel to the view direction, so a nearly vertical beam
        // takes the forward axis instead.
        const Vec3 side = std::fabs(dir.y) > 0.99f ? Vec3::Forward() : Vec3::Up();
        t.SetRotation(engine::Quat::LookRotation(dir, side) * engine::Quat::AngleAxis(90, Vec3::Right()));
    }
    t.SetLocalScale({width, length, width});
}

void BeamLine::Show(bool shown) {
    if (engine::ShapeRenderer* r = ray.Get()) r->gameObject().SetActive(shown);
}

bool BeamLine::shown() const {
    const engine::ShapeRenderer* r = ray.Get();
    return r && r->gameObject().activeSelf();
}

// ---- HeroField -----------------------------------------------------------------------------------------

void HeroField::OnEnable() {
    if (engine::GameObject* a = aura.Get()) a->SetActive(true);
}

void HeroField::OnDisable() {
    if (engine::GameObject* a = aura.Get()) a->SetActive(false);
}

void HeroField::Update() {
    // The cooldown starts at 0, so the first enabled frame already tries a cast. While casts fail
    // it just sinks further below zero, and the next success sets it to the full duration.
    cooldown_ -= engine::Time::deltaTime();
    if (cooldown_ > 0) return;
    if (!Cast()) return;
    ++casts_;
    cooldown_ = cooldownDuration;
}

// ---- CupidField ----------------------------------------------------------------------------------------

int32_t CupidField::CellReach() const { return static_cast<int32_t>(std::ceil(radius / PopulationGrid::kCellSize)); }

bool CupidField::Cast() {
    PopulationGrid& grid = Human::Grid();
    const GridCell offset = grid.worldOffset();
    const Vec3 p = transform().position();
    // Truncating toward zero, as the grid's own cell arithmetic does; the square may reach up to a cell
    // beyond the radius, and distances are not tested.
    const int32_t px = static_cast<int32_t>(p.x - static_cast<float>(offset.x)) / PopulationGrid::kCellSize;
    const int32_t py = static_cast<int32_t>(p.z - static_cast<float>(offset.y)) / PopulationGrid::kCellSize;
    // With the default radius of 10 and cells of 10 units the reach is 1, which gives a square of
    // 3 by 3 cells.
    const int32_t r = CellReach();
    for (int32_t x = px - r; x <= px + r; ++x) {
        for (int32_t y = py - r; y <= py + r; ++y) {
            if (!PopulationGrid::Inside(x, y)) continue;
            for (int32_t s = 0; s < Consts::CellPopulation; ++s) {
                if (!grid.reserved(x, y, s)) continue;
                if (Human* h = grid.occupant(x, y, s)) h->MagicPregnant();
            }
        }
    }
    return true;
}

// ---- BatField ------------------------------------------------------------------------------------------

bool BatField::Cast() {
    // Any murderer will do; one already struck down is on its way out.
    Murderer* target = nullptr;
    for (HazardInfo* h : HazardInfo::Live()) {
        if (h->struck || h->gameObject().destroyRequested()) continue;
        if (auto* m = h->gameObject().GetComponent<Murderer>()) {
            target = m;
            // Marked at once, not when the beam ends, so that no other strike picks the same
            // murderer during the blinking.
            h->struck = true;
            break;
        }
    }
    // Returning false leaves the cooldown expired, which makes Update search again on the next
    // frame.
    if (!target) return false;
    BeamLine* beam = lineRenderer.Get();
    // The aim is fixed here: the far end stays where the murderer stood, while the near end
    // follows the hero, because DrawTo reads the beam's own position each time.
    const Vec3 aim = target->transform().position();
    // Without a beam the strike still goes ahead, only undrawn.
    if (beam) {
        beam->DrawTo(aim);
        beam->Show(true);
    }
    engine::Ref<BeamLine> beamRef(beam);
    engine::Ref<engine::GameObject> victim(&target->gameObject());
    // The short stage follows every blink; only the first of them starts the shrinking.
    auto shrinking = std::make_shared<bool>(false);
    // One round is a blink of 0.5 s, dark and then lit, plus 0.1 s after it. The shrinking
    // therefore starts 0.6 s after the cast and ends at about 1.6 s, while the four rounds last
    // about 2.4 s.
    CoroutineBuilder::Duration(this, kBlink)
        ->AddOngoing([beamRef, aim](float m) {
            if (BeamLine* b = beamRef.Get()) {
                b->DrawTo(aim);
                b->Show(m > 0.5f);
            }
        })
        ->RepeatThis(kBlinks - 1)
        ->ContinueWithDuration(kAfterBlink)
        ->AddOnComplete([beamRef, victim, shrinking](float) {
            if (!*shrinking && !Gone(victim)) {
                *shrinking = true;
                ShrinkAway(*victim.Get(), kShrink);
            }
            if (BeamLine* b = beamRef.Get()) b->Show(false);
        })
        ->Run();
    return true;
}

// ---- SuperField ----------------------------------------------------------------------------------------

bool SuperField::Cast() {
    const Vec3 me = transform().position();
    bool struck = false;
    // Striking only marks and starts routines, so the live list does not change under the loop.
    for (HazardInfo* h : HazardInfo::Live()) {
        engine::GameObject& g = h->gameObject();
        if (h->struck || g.destroyRequested() || !g.activeInHierarchy()) continue;
        Vec3 d = g.transform().position() - me;
        // Height is left out because heroes fly high: a hazard straight below one at 20 units
        // would otherwise lie beyond the default radius of 10.
        d.y = 0;
        if (d.SqrLength() > radius * radius) continue;
        Strike(*h);
        struck = true;
    }
    return struck;
}

void SuperField::Strike(HazardInfo& hazard) {
    hazard.struck = true;
    BeamLine* beam = lineRenderer.Get();
    const engine::GameObject* pivot = hazard.visualPivot.Get();
    const Vec3 aim = pivot ? pivot->transform().position() : hazard.transform().position();
    // Hazards struck by the same cast all draw this one beam, so it points at whichever was drawn
    // last.
    if (beam) {
        beam->DrawTo(aim);
        beam->Show(true);
    }
    engine::Ref<BeamLine> beamRef(beam);
    engine::Ref<engine::GameObject> target(&hazard.gameObject());
    CoroutineBuilder::Duration(this, kStrike)
        ->AddOngoing([beamRef, aim](float) {
            if (BeamLine* b = beamRef.Get()) b->DrawTo(aim);
        })
        // Gone by other means: the beam stays where it was last drawn, until the next strike ends.
        ->AddCancelConditions([target](float) { return Gone(target); })
        ->AddOnComplete([beamRef, target](float) {
            if (BeamLine* b = beamRef.Get()) b->Show(false);
            if (!Gone(target)) ShrinkAway(*target.Get(), kShrink);
        })
        ->Run();
}

}  // namespace game
