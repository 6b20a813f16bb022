/*
 * Drives every hunter through one cycle in Hunter::Update: rest, search, walk, act and rest again,
 * until a failed search or an overlong walk makes it leave. The kinds supply the search, the test
 * that the target still counts, and the action. Doctors and zombie hunters drop a target that is
 * already healed or dead; hunters of people also compare a life number, because a pooled Human can
 * come back as somebody else. A kind that overrides Start or Update has to call the base version,
 * or the cycle does not run.
 */
#include "events/hunters.h"

#include <limits>

#include "economy/game_config.h"
#include "engine/audio/audio_output.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/inject/container.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/tween/tweens.h"
#include "events/hazard_stats.h"
#include "events/infection.h"
#include "population/human.h"

namespace game {
namespace tw = engine::tween;

// ---- The cycle ----------------------------------------------------------------------------------------

void Hunter::Start() {
    agent_ = gameObject().GetComponent<engine::NavMeshAgent>();
    Idle(kFirstRest);
}

void Hunter::Idle(float seconds) { idleUntil_ = engine::Time::time() + seconds; }

void Hunter::Update() {
    if (leaving_) return;
    // Zero means not resting, which is also what isIdle() reads.
    if (idleUntil_ > 0) {
        if (engine::Time::time() < idleUntil_) return;
        idleUntil_ = 0;
    }
    if (!HasTarget()) {
        // A target can lapse during the walk, for instance when another doctor heals it first, so
        // the old one is dropped before searching again.
        ClearTarget();
        engine::Vec3 at;
        if (!FindNextTarget(at)) {
            Leave();
            return;
        }
        // Set once: the hunter walks to where the target was.
        if (agent_) agent_->SetDestination(at);
        walkStart_ = engine::Time::time();
        return;
    }
    // Without an agent there is no walk, and the hunter acts on the frame after it found its
    // target.
    if (!agent_ || agent_->remainingDistance() < actionDistance) {
        DoAction();
        ++actions_;
        // Making its own position the destination ends the walk, so the hunter stands still while
        // it rests.
        if (agent_) agent_->SetDestination(transform().position());
        ClearTarget();
        Idle(idleTime);
        return;
    }
    if (engine::Time::time() - walkStart_ > giveUpAfter) Leave();
}

void Hunter::Leave() {
    // Set first, so that Update does nothing more during the shrink and Leave cannot run twice.
    leaving_ = true;
    ClearTarget();
    engine::Ref<engine::GameObject> self(&gameObject());
    tw::DOScale(transform(), 0.0f, kLeaveSeconds).SetEase(tw::Ease::InBack).OnComplete([self] {
        if (engine::GameObject* g = self.Get()) engine::Destroy(g);
    });
}

// ---- Nearest of a list ---------------------------------------------------------------------------------

namespace {
template <class T, class Usable>
T* Nearest(const std::vector<T*>& list, engine::Vec3 from, Usable usable) {
    T* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (T* item : list) {
        if (!usable(*item) || item->gameObject().destroyRequested()) continue;
        // Squared distances give the same order as true ones and save the square root.
        const float d = (item->transform().position() - from).SqrLength();
        if (d < bestD) bestD = d, best = item;  // ties keep the list's order
    }
    return best;
}
}  // namespace

bool Doctor::FindNextTarget(engine::Vec3& position) {
    Infected* t = Nearest(Infected::Live(), transform().position(), [](Infected& i) { return !i.healed(); });
    target_ = t;
    if (t) position = t->transform().position();
    return t != nullptr;
}
bool Doctor::HasTarget() const {
    const Infected* t = target_.Get();
    return t && !t->healed();
}
void Doctor::DoAction() {
    if (Infected* t = target_.Get()) t->Heal();
}

bool ZombieHunter::FindNextTarget(engine::Vec3& position) {
    Zombie* t = Nearest(Zombie::Live(), transform().position(), [](Zombie& z) { return !z.dead(); });
    target_ = t;
    if (t) position = t->transform().position();
    return t != nullptr;
}
bool ZombieHunter::HasTarget() const {
    const Zombie* t = target_.Get();
    return t && !t->dead();
}
void ZombieHunter::DoAction() {
    if (Zombie* t = target_.Get()) t->Die();
}

// ---- Hunters of people ---------------------------------------------------------------------------------

Human* PersonHunter::target() const {
    Human* h = target_.Get();
    // A Human that has been reused carries another life number, so the hunter sees no target
    // instead of a stranger.
    return h && h->life() == life_ ? h : nullptr;
}
void PersonHunter::ClearTarget() { target_.Reset(); }
void PersonHunter::Keep(Human* person) {
    target_ = person;
    life_ = person ? person->life() : 0;
}

void Murderer::Inject(engine::Container& container) { config_ = &container.Resolve<GameConfig>(); }

bool Murderer::FindNextTarget(engine::Vec3& position) {
    // Without a config the mature age is 0, so people of any age qualify.
    const int32_t mature = config_ ? config_->matureAge : 0;
    Human* h = Human::GetRandomNearbyHuman(transform().position(), kReach,
                                           [mature](Human& p) { return p.age() >= mature; });
    Keep(h);
    if (h) position = h->transform().position();
    return h != nullptr;
}
void Murderer::DoAction() {
    Human* h = target();
    if (!h) return;
    engine::PlaySound(engine::Sound::Murderer);
    HazardStats::Kill(*h);
}

void UFO::Start() {
    Hunter::Start();
    if (engine::GameObject* b = beam.Get()) b->SetActive(false);
}

bool UFO::FindNextTarget(engine::Vec3& position) {
    Human* h = Human::GetRandomNearbyHuman(transform().position(), std::numeric_limits<float>::max());
    Keep(h);
    if (h) position = h->transform().position();
    return h != nullptr;
}

void UFO::DoAction() {
    // Hunter::Update still counts this as an action, clears the target and rests. With the default
    // rest of 2 s the 1 s abduction is over before the next action, so this needs a shorter
    // `idleTime`.
    if (kidnapping_) return;  // this one escapes
    Human* h = target();
    if (!h) return;
    // Kept apart from the hunt's own target, which Hunter::Update clears as soon as this returns.
    victim_ = h;
    victimLife_ = h->life();
    kidnapping_ = true;
    abductionEnd_ = engine::Time::time() + kAbduction;
    if (engine::GameObject* b = beam.Get()) b->SetActive(true);
    engine::PlaySound(engine::Sound::UfoBeam);
}

void UFO::Update() {
    // Comes before the base step, whose early returns while resting or leaving would otherwise
    // keep the abduction from ending.
    if (kidnapping_ && engine::Time::time() >= abductionEnd_) {
        kidnapping_ = false;
        Human* h = victim_.Get();
        // Someone whose life ended during the abduction is not killed again, nor is the person now
        // using the same object.
        if (h && h->life() == victimLife_) HazardStats::Kill(*h);
        victim_.Reset();
        if (engine::GameObject* b = beam.Get()) b->SetActive(false);
    }
    Hunter::Update();
}

}  // namespace game
