/*
 * Flies a hero across the sky in a loop of timed routines, a wait and then a crossing. A tap on
 * the bubble leads through the ad offer to OnAdAnswer, which replaces the crossing with an
 * approach, a patrol and a departure before the loop resumes. The routines hold weak references
 * and look the hero up when they run, while the stored handles let one stage stop another.
 * HeroPatrol moves the point the hero rides on, and UnlockableHero switches its object on or off
 * from a saved flag.
 */
#include "events/hero.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/reactive/observable.h"
#include "engine/reactive/subscription.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_event_system.h"
#include "events/hazard_stats.h"
#include "events/hero_field.h"
#include "events/hero_offer.h"
#include "population/human.h"

namespace game {
namespace tw = engine::tween;
using engine::Vec3;

namespace {
Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
float Clamp01(float m) { return std::clamp(m, 0.0f, 1.0f); }
}  // namespace

// ---- Hero ----------------------------------------------------------------------------------------------

void Hero::Start() {
    started_ = true;
    Begin();
}

void Hero::OnEnable() {
    // The first activation is handled by Start; a holder switched off and on again (an area restarted or
    // played again) stopped the routines, so the hero starts over.
    if (started_) Begin();
}

// Returns the hero to its waiting state from whatever stage it was in. The routines are stopped
// first so that none moves it afterwards; `patrol_` needs its own stop because the field hosts it,
// not the hero.
void Hero::Begin() {
    if (flight_) flight_->Stop();
    if (approach_) approach_->Stop();
    if (patrol_) patrol_->Stop();
    punch_.Kill();
    transform().SetLocalScale(Vec3::One());
    // Has to precede ScheduleFlight, which centres the pass on the parent: a hero still attached
    // to the patrol point would fly around that instead.
    if (engine::GameObject* home = defaultParent.Get(); home && transform().parent() != &home->transform())
        transform().SetParent(&home->transform(), true);
    SetBubbleShown(false);
    if (HeroField* f = field.Get()) f->SetEnabled(false);
    transform().SetPosition(kOutOfSight);
    ScheduleFlight();
}

void Hero::SetBubbleShown(bool shown) {
    engine::GameObject* b = bubble.Get();
    if (!b) return;
    b->SetActive(shown);
    // Pop switches the collider off after a tap, so a bubble shown again needs it back on to be
    // tappable.
    if (shown)
        if (auto* c = b->GetComponentInChildren<engine::Collider>(true)) c->SetEnabled(true);
}

// Queues one wait and one crossing, then calls itself when the crossing completes, drawing a new
// random wait each time.
void Hero::ScheduleFlight() {
    phase_ = Phase::Waiting;
    const engine::Transform* parent = transform().parent();
    const Vec3 p = parent ? parent->position() : Vec3{};
    // The pass runs corner to corner over the parent, at a height that ignores the parent's own.
    // Were kHalfPass 50, a parent at x 10 would give a pass from x -40 to x 60.
    const Vec3 start{p.x - kHalfPass, kFlightHeight, p.z - kHalfPass};
    const Vec3 end{p.x + kHalfPass, kFlightHeight, p.z + kHalfPass};
    // Its right points along the pass: the figure flies side on, head first.
    const Vec3 along = (end - start).Normalized();
    transform().SetRotation(engine::Quat::LookRotation(Vec3{-along.z, 0, along.x}, Vec3::Up()));

    engine::Ref<Hero> self(this);
    // An enabled field means the hero has been called, which cancels the crossing. With the hero
    // or field gone this answers false.
    auto called = [self](float) {
        const Hero* h = self.Get();
        const HeroField* f = h ? h->field.Get() : nullptr;
        return f && f->enabled();
    };
    flight_ = CoroutineBuilder::Duration(this, engine::Random::RangeFloat(kMinWait, kMaxWait))
                  ->AddOnComplete([self](float) {
                      Hero* h = self.Get();
                      if (!h) return;
                      h->phase_ = Phase::Crossing;
                      ++h->flights_;
                      ++HazardStats::Get().heroFlights;
                      h->SetBubbleShown(true);
                  })
                  ->ContinueWithDuration(kCrossing)
                  ->AddOngoing([self, start, end](float m) {
                      if (Hero* h = self.Get()) h->transform().SetPosition(Lerp(start, end, Clamp01(m)));
                  })
                  ->AddCancelConditions(called)
                  ->AddOnComplete([self](float) {
                      Hero* h = self.Get();
                      if (!h) return;
                      // The pass is over: a bubble left untapped does not wait in the corner of the sky.
                      h->SetBubbleShown(false);
                      h->ScheduleFlight();
                  })
                  ->Run();
}

std::string Hero::OfferText() const { return "Watch ad to unlock " + heroName + "\n" + message + "!"; }

void Hero::OnClick() {
    ShowAd();
    SetBubbleShown(false);
    // A second tap can land in the middle of a punch; killing it and restoring the scale keeps the
    // new punch from starting out of a stretched size.
    punch_.Kill();
    transform().SetLocalScale(Vec3::One());
    punch_ = tw::DOPunchScale(transform(), Vec3::One(), 1.0f, 10, 1.0f);
}

void Hero::ShowAd() {
    IHeroAdOffer* offer = IHeroAdOffer::Current();
    if (!offer) {
        engine::Log::Error("Hero '" + heroName + "': no ad-offer pop-up in the scene");
        return;
    }
    // The pop-up may answer long after the tap, when the hero may no longer exist.
    engine::Ref<Hero> self(this);
    offer->ShowHeroOffer(OfferText(), heroName, [self](bool rewarded) {
        if (Hero* h = self.Get()) h->OnAdAnswer(rewarded);
    });
}

// Starts two routines side by side: the approach, which carries the hero to the patrol point, and
// a timer on the field, which ends the visit and sends the hero off.
void Hero::OnAdAnswer(bool rewarded) {
    // Declined: the pass goes on without its bubble. A hero whose holder was switched off meanwhile (the
    // area was won) has nowhere to work.
    if (!rewarded || !gameObject().activeInHierarchy()) return;
    HeroField* f = field.Get();
    engine::GameObject* patrol = patrolParent.Get();
    if (!f || !patrol) {
        engine::Log::Error("Hero '" + heroName + "': called without a field or a patrol point");
        return;
    }
    ++calls_;
    ++HazardStats::Get().heroesCalled;
    // Left running, the crossing would compete with the approach for the hero's position.
    if (flight_) flight_->Stop();
    SetBubbleShown(false);
    phase_ = Phase::Approaching;
    // The pose is captured once, so the approach starts exactly where the pass was interrupted.
    const Vec3 fromPosition = transform().position();
    const engine::Quat fromRotation = transform().rotation();
    // The field works from the start of the approach, so the flight to the patrol point uses up
    // part of kFieldOn.
    f->SetEnabled(true);

    engine::Ref<Hero> self(this);
    engine::Ref<engine::GameObject> target(patrol);
    approach_ = CoroutineBuilder::Duration(this, kApproach)
                    ->AddOngoing([self, target, fromPosition, fromRotation](float m) {
                        Hero* h = self.Get();
                        engine::GameObject* t = target.Get();
                        if (!h || !t) return;
                        // The target's position is read afresh at each step, because HeroPatrol
                        // keeps moving it during the approach.
                        h->transform().SetPosition(Lerp(fromPosition, t->transform().position(), Clamp01(m)));
                        h->transform().SetRotation(engine::Quat::Slerp(fromRotation, t->transform().rotation(), m));
                    })
                    ->AddOnComplete([self, target](float) {
                        Hero* h = self.Get();
                        engine::GameObject* t = target.Get();
                        if (!h || !t) return;
                        // From here the hero sits on the patrol point with no offset of its own,
                        // and HeroPatrol's motion carries it.
                        h->transform().SetParent(&t->transform(), false);
                        h->transform().SetLocalPosition({});
                        h->transform().SetLocalRotation(engine::Quat::Identity());
                        // Does not overwrite a phase that has already moved on, such as Leaving.
                        if (h->phase_ == Phase::Approaching) h->phase_ = Phase::Patrolling;
                    })
                    ->Run();

    // Hosted by the field, which stays on its active object when it is disabled after the 45 s.
    auto leaveFrom = std::make_shared<Vec3>();
    // `leaveFrom` is shared between the steps because the departure point is known only when the
    // field time ends: the first step writes it, the fly-off reads it.
    patrol_ = CoroutineBuilder::Duration(f, kFieldOn)
                  ->AddOnComplete([self, leaveFrom](float) {
                      Hero* h = self.Get();
                      if (!h) return;
                      // An approach still running would pull the hero back towards the patrol
                      // point while it leaves.
                      if (h->approach_) h->approach_->Stop();
                      if (HeroField* hf = h->field.Get()) hf->SetEnabled(false);
                      *leaveFrom = h->transform().position();
                      // Back under its home before the next ScheduleFlight, which takes the parent
                      // as the centre of the pass.
                      if (engine::GameObject* home = h->defaultParent.Get())
                          h->transform().SetParent(&home->transform(), true);
                      h->phase_ = Phase::Leaving;
                  })
                  ->ContinueWithDuration(kLeaving)
                  ->AddOngoing([self, leaveFrom](float m) {
                      if (Hero* h = self.Get()) h->transform().SetPosition(Lerp(*leaveFrom, kFlyOff, Clamp01(m)));
                  })
                  ->AddOnComplete([self](float) {
                      if (Hero* h = self.Get()) h->ScheduleFlight();
                  })
                  ->Run();
}

// ---- HeroBubble ----------------------------------------------------------------------------------------

void HeroBubble::Pop() {
    // The tap system casts into the world whatever lies over it; a tap meant for the interface stays there.
    if (engine::UIEventSystem::IsPointerOverUI()) return;
    engine::Collider* c = coll.Get();
    // The collider doubles as the "already tapped" mark: the first tap switches it off below, and
    // further taps end here until SetBubbleShown enables it again. A bubble without a collider
    // passes its taps on.
    if (c && !c->enabled()) return;
    if (Hero* h = hero.Get()) h->OnClick();
    if (c) c->SetEnabled(false);
}

// ---- HeroPatrol ----------------------------------------------------------------------------------------

namespace {
// The middle of the registered crowd, or false while nobody has registered.
bool CrowdCentre(Vec3& out) {
    const PopulationGrid& g = Human::Grid();
    // Four zero bounds count as nobody registered. `out` is then left untouched, and both callers
    // rely on that to keep their fallback.
    if (g.PopMinX == 0 && g.PopMaxX == 0 && g.PopMinZ == 0 && g.PopMaxZ == 0) return false;
    // The middle of the bounding box, not the average person: bounds of 10 and 31 give 20.5
    // however the crowd is spread.
    out = {(g.PopMinX + g.PopMaxX) * 0.5f, 0, (g.PopMinZ + g.PopMaxZ) * 0.5f};
    return true;
}
}  // namespace

void HeroPatrol::Start() {
    centre_ = transform().parent() ? transform().parent()->position() : transform().position();
    CrowdCentre(centre_);
}

void HeroPatrol::Update() {
    const float dt = engine::Time::deltaTime();
    // The parent's position is the fallback goal, replaced by the crowd's middle as soon as there
    // is one.
    Vec3 goal = transform().parent() ? transform().parent()->position() : centre_;
    CrowdCentre(goal);
    goal.y = 0;
    centre_.y = 0;
    const Vec3 d = goal - centre_;
    const float step = follow * dt;
    const float len = d.Length();
    // The centre trails the goal by at most `step` per frame: with a step of 0.5 and 2 units to go
    // it covers a quarter of the way. Landing on the goal when it is within reach prevents
    // overshooting and also keeps a zero length out of the division.
    centre_ = len <= step ? goal : centre_ + d * (step / len);
    angle_ += turnSpeed * dt;
    // Wrapped so the angle does not grow until float steps become coarse; one subtraction is
    // enough while a frame turns less than a full circle.
    if (angle_ >= 360) angle_ -= 360;
    const float a = angle_ * engine::kDeg2Rad;
    const Vec3 at{centre_.x + std::cos(a) * circleRadius, Hero::kFlightHeight, centre_.z + std::sin(a) * circleRadius};
    transform().SetPosition(at);
    // A rider's right (its head, for the flying figures) points along the circle, as on a pass.
    const Vec3 along{-std::sin(a), 0, std::cos(a)};
    // At angle 0 the point lies on the positive x side and `along` is positive z, so it looks
    // towards negative x, the centre of the circle.
    transform().SetRotation(engine::Quat::LookRotation(Vec3{-along.z, 0, along.x}, Vec3::Up()));
}

// ---- UnlockableHero ------------------------------------------------------------------------------------

namespace {
// One saved value per key for the process (a key's file may be owned once), and the ids in use by live
// components.
struct UnlockFlags {
    // Entries stay when a component goes, so a later one with the same id finds the same value;
    // the unique_ptr keeps each value's address fixed.
    std::map<std::string, std::unique_ptr<SavedValue<bool>>> values;
    std::set<std::string> live;
};
UnlockFlags& AllUnlockFlags() {
    static UnlockFlags flags;
    return flags;
}
}  // namespace

void UnlockableHero::Inject(engine::Container&) { Construct(); }

void UnlockableHero::Construct() {
    if (unlocked_) return;
    UnlockFlags& flags = AllUnlockFlags();
    // Two live components may not share an id. The throw comes before `owner_` is set, so the
    // rejected one's OnDestroy does not release the first one's claim.
    if (!flags.live.insert(id).second) throw std::logic_error("This file is already in use!");
    owner_ = true;
    auto& value = flags.values[id];
    if (!value) value = std::make_unique<SavedValue<bool>>(id, false);
    // The raw pointer stays good because nothing here removes an entry from the static map.
    unlocked_ = value.get();
    engine::GameObject* self = &gameObject();
    engine::Ref<engine::GameObject> ref(self);
    engine::AddTo(engine::Observe(*unlocked_).Subscribe([ref](const bool& on) {
                      engine::GameObject* o = ref.Get();
                      if (!o) return;
                      if (!on) {
                          o->SetActive(false);
                          return;
                      }
                      o->SetActive(true);
                      // Set to zero first so that the hero grows from nothing to full size.
                      o->transform().SetLocalScale({0, 0, 0});
                      tw::DOScale(o->transform(), 1.0f, kGrowSeconds);
                  }),
                  *this);
}

void UnlockableHero::Unlock() {
    // Before Construct there is no value to set, and the call does nothing.
    if (unlocked_) unlocked_->SetValue(true);
}

bool UnlockableHero::unlocked() const { return unlocked_ && unlocked_->Value(); }

void UnlockableHero::OnDestroy() {
    // Releases only the claim on the id; the saved value stays in the map for the next component.
    if (owner_) AllUnlockFlags().live.erase(id);
    owner_ = false;
}

}  // namespace game
