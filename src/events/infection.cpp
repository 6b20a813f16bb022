/*
 * Runs two kinds of spreading figure, one that turns back into a person on Heal and one that
 * shrinks away on Die. Awake puts each figure in a list shared through the engine context, and it
 * leaves that list when it dies or is destroyed. Update finds a victim, kills it through
 * HazardStats and lays a new member through SpreadOver. Inject has to supply the container first,
 * or a kill leaves nobody in the victim's place.
 */
#include "events/infection.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "economy/game_config.h"
#include "economy/gameplay_service.h"
#include "engine/audio/audio_output.h"
#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/inject/container.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/tween/tweens.h"
#include "events/hazard_info.h"
#include "events/hazard_stats.h"
#include "population/human.h"
#include "population/human_appearance.h"
#include "population/people_system.h"

namespace game {
namespace tw = engine::tween;

namespace {
// Holds plain pointers and owns none of them, so a component has to take itself out before its
// memory goes.
struct LiveSpreaders {
    std::vector<Infected*> infected;
    std::vector<Zombie*> zombies;
};
LiveSpreaders& Lists() { return engine::Context::Get<LiveSpreaders>(); }

// Does nothing when the item is absent. Erasing shifts the later entries, so a loop over Live()
// that calls Die() must walk a copy.
template <class T>
void Unlist(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// The outbreak's own arrival is heard; members made by spreading sound with the catch that made them.
bool Announced(engine::GameObject& o) {
    // An object without a HazardInfo counts as unannounced and starts silently.
    const HazardInfo* info = o.GetComponent<HazardInfo>();
    return info && !info->secondary();
}

// A unit vector in the ground plane: 0 degrees gives (0, 0, 1) and 90 degrees gives (-1, 0, 0).
engine::Vec3 RandomGroundDirection() {
    const float a = engine::Random::RangeFloat(0, 360) * engine::kDeg2Rad;
    return {-std::sin(a), 0, std::cos(a)};
}
}  // namespace

engine::GameObject* SpreadOver(engine::Container* container, const HazardTemplate& hazard, engine::Vec3 at) {
    if (!container || !hazard.prefab.valid()) return nullptr;
    engine::GameObject* made = container->Instantiate(hazard.prefab, at, engine::Quat::Identity());
    if (auto* info = made->GetComponent<HazardInfo>()) {
        info->SetTemplate(hazard);
        // Has to be set before the new member's Start, which reads it through Announced to decide
        // whether to play the arrival sound.
        info->SetSecondary();
    }
    return made;
}

// ---- Infected ----------------------------------------------------------------------------------------

const std::vector<Infected*>& Infected::Live() { return Lists().infected; }

void Infected::Awake() {
    agent_ = gameObject().GetComponent<engine::NavMeshAgent>();
    Lists().infected.push_back(this);
    listed_ = true;
}

void Infected::OnDestroy() {
    if (listed_) Unlist(Lists().infected, this);
    listed_ = false;
}

void Infected::Inject(engine::Container& container) {
    container_ = &container;
    config_ = &container.Resolve<GameConfig>();
}

void Infected::SetHumanStats(const Gene& gene, Sex sex) {
    // Kept before the figure is dressed, so Heal can hand the gene back even if this figure's
    // palettes cannot show it.
    gene_ = gene;
    sex_ = sex;
    if (auto* look = gameObject().GetComponent<HumanAppearance>()) {
        look->ShowForm(sex == Sex::Female ? BodyForm::Woman : BodyForm::Man, false);
        try {
            look->ApplyGene(gene);
        } catch (const std::out_of_range&) {
            // A gene from another template's palettes: the figure keeps its own looks.
        }
    }
}

void Infected::Start() {
    if (Announced(gameObject())) engine::PlaySound(engine::Sound::Infection);
    Idle();
    // A new carrier waits a full delay before its first catch, so a chain cannot run through a
    // crowd at once.
    infectTimer_ = infectDelay;
}

void Infected::Idle() {
    idle_ = true;
    walking_ = false;
    idleUntil_ = engine::Time::time() + engine::Random::RangeFloat(idleMin, idleMax);
}

// The catch timer runs down during rests and walks alike. Once it passes zero it stays there and
// every frame looks for a victim until Infect winds it up again: with a delay of 6, the search
// starts after 6 s and goes on until somebody is close enough.
void Infected::Update() {
    if (healed_) return;
    const float dt = engine::Time::deltaTime();
    const engine::Vec3 me = transform().position();
    infectTimer_ -= dt;
    if (infectTimer_ <= 0) {
        const int32_t mature = config_ ? config_->matureAge : 0;
        // Children are never caught.
        Human* victim = Human::GetRandomNearbyHuman(me, kVictimReach, [mature](Human& h) { return h.age() >= mature; });
        if (victim) {
            // The victim is drawn anew each frame, but the agent is redirected only on every 30th,
            // so the person walked towards and the person caught can differ.
            if (agent_ && engine::Time::frameCount() % kRefreshFrames == 0)
                agent_->SetDestination(victim->transform().position());
            if (victim->alive() && (victim->transform().position() - me).Length() < infectDistance) Infect(*victim);
        }
    }
    if (idle_) {
        if (engine::Time::time() >= idleUntil_) idle_ = false;
        return;
    }
    if (walking_) {
        walkTimer_ += dt;
        // A walk also ends when the path is not complete or takes over 15 s, so a figure that
        // cannot arrive does not stay stuck walking.
        if (!agent_ || agent_->pathStatus() != engine::NavPathStatus::Complete || agent_->remainingDistance() < 1 ||
            walkTimer_ > kMaxWalk)
            Idle();
        return;
    }
    if (agent_) agent_->SetDestination(me + RandomGroundDirection() * engine::Random::RangeFloat(3, 9));
    walkTimer_ = 0;
    walking_ = true;
}

// Place, gene and sex are copied before the kill, because a pooled person may not keep them
// afterwards. Without a template the victim still dies and the timer still restarts, but no one
// takes the place.
void Infected::Infect(Human& victim) {
    const engine::Vec3 at = victim.transform().position();
    const Gene gene = victim.gene();
    const Sex sex = victim.sex();
    // The anchor moves to the latest victim, and the new carrier below receives the same one.
    anchor_ = &victim;
    engine::PlaySound(engine::Sound::Infection);
    HazardStats::Kill(victim);
    infectTimer_ = infectDelay;
    if (!spawnTemplate) return;
    engine::GameObject* made = SpreadOver(container_, *spawnTemplate, at);
    if (auto* next = made ? made->GetComponent<Infected>() : nullptr) {
        next->SetHumanStats(gene, sex);
        next->anchor_ = anchor_;
    }
}

void Infected::Heal() {
    if (healed_) return;
    // Set first, so a second call returns and Update stops acting for this figure.
    healed_ = true;
    const engine::Vec3 at = transform().position();
    // Any person of the area can lease the healed one from the pool under the area; the person this one
    // replaced still lies there (pooled objects keep their parent) when nobody else is left.
    Human* through = Human::GetRandomNearbyHuman(at, std::numeric_limits<float>::max());
    if (!through) through = anchor_.Get();
    Human* healedPerson = nullptr;
    if (through) {
        // Not a birth: the counters (people ever born here) and the birth rate stay as they are.
        const bool before = Human::dontLogSpawn;
        // The flag is shared by all people, so it is put back on both the normal and the throwing
        // path; left on, it would affect later spawns too.
        Human::dontLogSpawn = true;
        try {
            healedPerson = through->Spawn(at, nullptr, sex_, kHealedAge);
        } catch (...) {
            Human::dontLogSpawn = before;
            throw;
        }
        Human::dontLogSpawn = before;
    }
    if (healedPerson) {
        // Stands outside the try: a palette miss in SetGene is swallowed, and the heal still
        // finishes.
        healedPerson->SetGeneValue(gene_);
        try {
            healedPerson->SetGene(gene_);
        } catch (const std::out_of_range&) {
        }
    } else {
        engine::Log::Warning("Infected: nobody of the area is left to lease the healed person through");
    }
    // Reached with or without a leased person, so a heal always removes the carrier.
    engine::Destroy(&gameObject());
}

// ---- Zombie -------------------------------------------------------------------------------------------

const std::vector<Zombie*>& Zombie::Live() { return Lists().zombies; }

void Zombie::Awake() {
    agent_ = gameObject().GetComponent<engine::NavMeshAgent>();
    Lists().zombies.push_back(this);
    listed_ = true;
}

void Zombie::Inject(engine::Container& container) {
    container_ = &container;
    gameplay_ = &container.Resolve<GameplayService>();
}

// Compares the life number noted when the target was chosen: if that was 4 and the person now
// reads 5, the result is null and Update picks someone else.
Human* Zombie::target() const {
    Human* h = target_.Get();
    // People are pooled: the one hunted may already live again as somebody else.
    return h && h->life() == targetLife_ && h->alive() ? h : nullptr;
}

void Zombie::Start() {
    if (Announced(gameObject())) engine::PlaySound(engine::Sound::Zombie);
    Idle();
    // Counts the zombie from the start instead of waiting for the next 30th frame.
    Mark(transform().position());
}

void Zombie::Idle() {
    idle_ = true;
    idleUntil_ = engine::Time::time() + engine::Random::RangeFloat(idleMin, idleMax);
}

// Withdraws the old mark first, so one zombie is never counted in two cells. The grid's offset is
// kept with the position, so Unmark can tell whether the grid has moved since.
void Zombie::Mark(engine::Vec3 at) {
    Unmark();
    lastMarkedPos_ = at;
    markedOffset_ = Human::Grid().worldOffset();
    Human::AdjustZombieCount(+1, at);
    marked_ = true;
}

void Zombie::Unmark() {
    if (!marked_) return;
    // Cleared before the checks below, so a mark is taken back at most once, even when OnDestroy
    // follows Die.
    marked_ = false;
    PopulationGrid& grid = Human::Grid();
    // A grid moved to another area since was emptied: the mark went with it.
    if (!(grid.worldOffset() == markedOffset_)) return;
    const GridCell c = grid.CellOf(lastMarkedPos_);
    // A cell already at zero is left alone, which keeps its count from going negative.
    if (PopulationGrid::Inside(c.x, c.y) && grid.zombieCount(c.x, c.y) <= 0) return;
    Human::AdjustZombieCount(-1, lastMarkedPos_);
}

void Zombie::Update() {
    if (dead_) return;
    const engine::Vec3 me = transform().position();
    // Comes before the rest check, so a resting zombie renews its mark too.
    if (engine::Time::frameCount() % kRefreshFrames == 0) Mark(me);
    if (idle_) {
        if (engine::Time::time() < idleUntil_) return;
        idle_ = false;
    }
    Human* t = target();
    if (!t) {
        t = Human::GetRandomNearbyHuman(me, std::numeric_limits<float>::max());
        target_ = t;
        targetLife_ = t ? t->life() : 0;
        if (!t) return;
    }
    const engine::Vec3 there = t->transform().position();
    // A target picked on frame 31 gets its first destination on frame 60; until then the agent
    // keeps its previous one.
    if (agent_ && engine::Time::frameCount() % kRefreshFrames == 0) agent_->SetDestination(there);
    if ((there - me).Length() >= kKillDistance) return;
    engine::PlaySound(engine::Sound::Zombie);
    HazardStats::Kill(*t);
    // Forces a fresh choice after the rest that Idle starts below.
    target_.Reset();
    if (spawnTemplate) SpreadOver(container_, *spawnTemplate, there);
    Idle();
}

// Leaves the grid and the live list at once, though the figure stays visible for the 0.65 s
// shrink.
void Zombie::Die() {
    if (dead_) return;
    dead_ = true;
    Unmark();
    if (listed_) Unlist(Lists().zombies, this);
    listed_ = false;
    // Its own position as the goal stops the agent from carrying the shrinking figure on.
    if (agent_) agent_->SetDestination(transform().position());
    // A weak reference, since the object may be destroyed by something else before the tween ends.
    engine::Ref<engine::GameObject> self(&gameObject());
    tw::DOScale(transform(), 0.0f, 0.65f).SetEase(tw::Ease::InBack).OnComplete([self] {
        if (engine::GameObject* g = self.Get()) engine::Destroy(g);
    });
}

// Covers a zombie removed without Die; after Die both steps find nothing left to do.
void Zombie::OnDestroy() {
    Unmark();
    if (listed_) Unlist(Lists().zombies, this);
    listed_ = false;
}

}  // namespace game
