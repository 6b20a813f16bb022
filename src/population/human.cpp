/*
 * Carries one person through its life: growing, walking, migrating, dating, mating, celebrating
 * and dying. Construct supplies the services and parts; Init then starts a life, possibly on a
 * body returned to the pool by Die, and arms the first-frame timer, after which FirstFrame enters
 * the person in the grid and makes it idle. The state, age, sex and timers sit in a record held by
 * PeopleSystem, which is woken when they change from outside. Grid, child pool and population
 * totals are shared by everyone, and partner search and migration work on that grid.
 */
#include "population/human.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "economy/consts.h"
#include "economy/game_config.h"
#include "economy/game_state_service.h"
#include "economy/gameplay_service.h"
#include "economy/offline_earnings.h"
#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/inject/container.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation.h"
#include "engine/tween/tweens.h"
#include "framework/ab_manager.h"
#include "framework/haptic_service.h"
#include "framework/utils/safe_brute_while.h"
#include "framework/utils/vector_extensions.h"
#include "population/human_appearance.h"
#include "population/time_window_counter.h"

namespace game {

using engine::Random;
using engine::Time;
using engine::Vec3;
namespace tween = engine::tween;

// ---- Shared state ----------------------------------------------------------------------------------

HumanShared& Human::Shared() {
    static HumanShared shared;
    return shared;
}

PopulationGrid& Human::Grid() {
    return Shared().grid;
}

TimeWindowCounter& Human::BabiesPerSecond() {
    HumanShared& s = Shared();
    if (!s.babiesPerSecond) s.babiesPerSecond = std::make_unique<TimeWindowCounter>(kBabiesWindow);
    return *s.babiesPerSecond;
}

// With adam cleared, the next founder without a set sex becomes male again. loadFactor is left as
// it is here, since the next Init works it out anew.
void Human::ResetTotalPop() {
    HumanShared& s = Shared();
    s.totalPopulation = 0;
    if (s.babiesPerSecond) s.babiesPerSecond->Clear();
    s.adam = false;
}

void Human::ResetShared() {
    // Assigned in place: the static references of Human point into this one object.
    Shared() = HumanShared();
}

void Human::SetGridOffset(int32_t x, int32_t z) {
    engine::Navigation* navigation = engine::Navigation::Current();
    if (!navigation) throw std::logic_error("Human::SetGridOffset: no engine::Navigation to measure the grid on");
    Grid().SetGridOffset(x, z, navigation->navMesh());
}

int32_t Human::LoadFactorFor(int32_t population) {
    // Integer log7: the float logarithm lands a hair under 3 at 343.
    int32_t factor = 0;
    // A population of 343 passes 7, 49 and 343 and gives 3, while 342 gives 2 and anything below 7
    // ends as 1. p is 64 bits wide because the step after 7^11 = 1977326743 no longer fits in 32.
    for (int64_t p = 7; p <= population; p *= 7) ++factor;
    return factor < 1 ? 1 : factor;
}

SceneObjectPool& Human::EffectPool(const engine::Prefab& source) {
    // One long-lived pool per effect template: coins and bubbles outlive the person that leased them (a
    // person may be destroyed with its scene), and a return action must not outlive its pool. They are
    // not part of HumanShared for that reason: a test's reset must not pull a pool from under a lease.
    static std::vector<std::unique_ptr<SceneObjectPool>> pools;
    // A linear search by template, so people with equal templates share one pool. The pools are
    // held by pointer because PersonEffects keeps their addresses, which must stay put when the
    // vector grows.
    for (auto& p : pools)
        if (p->source == source) return *p;
    pools.push_back(std::make_unique<SceneObjectPool>(source));
    return *pools.back();
}

std::shared_ptr<const PersonEffects> Human::EffectsOf(const engine::Prefab& heartParticles,
                                                      const engine::Prefab& birthBubble,
                                                      const engine::Prefab& moneyBubble, const engine::Prefab& coin) {
    auto e = std::make_shared<PersonEffects>();
    // A template without one of them fails when that effect is first used, not here.
    auto poolOf = [](const engine::Prefab& p) { return p.valid() ? &EffectPool(p) : nullptr; };
    e->heartParticles = poolOf(heartParticles);
    e->birthBubble = poolOf(birthBubble);
    e->moneyBubble = poolOf(moneyBubble);
    e->coin = poolOf(coin);
    return e;
}

// The argument is a pointer to member that picks the pool, as in Effect(&PersonEffects::coin).
SceneObjectPool& Human::Effect(SceneObjectPool* PersonEffects::*which) const {
    SceneObjectPool* pool = effects ? (*effects).*which : nullptr;
    if (!pool) throw std::logic_error("Human: an effect template is not set on the person template");
    return *pool;
}

// ---- Set-up ----------------------------------------------------------------------------------------

Human::Human() : rec_(&PeopleSystem::Instance().Add(*this)), hot_(&PeopleSystem::Instance().HotOf(*rec_)) {}

// Pairs with the Add in the constructor: one record per object, however many lives the pool gives
// that object.
Human::~Human() {
    PeopleSystem::Instance().Remove(*rec_);
}

void Human::RefreshUpdating() {
    const bool was = hot_->updating;
    hot_->updating = isActiveAndEnabled() && !destroyRequested();
    if (!hot_->updating) return;
    // Marks a change from not updating to updating. The |= keeps an earlier mark that has not been
    // used yet when this is called again while already updating.
    hot_->resumed |= !was;
    PeopleSystem::Instance().Wake(*rec_);
}

void Human::OnEnable() {
    RefreshUpdating();
}

void Human::OnDisable() {
    PeopleSystem::Instance().Wake(*rec_);
    hot_->updating = false;
    // Deactivating the object stops what ran as routines on it; a disabled component keeps them.
    if (!gameObject().activeInHierarchy()) hot_->timers &= static_cast<uint8_t>(~PersonRecord::kObjectTimers);
}

void Human::OnDestroyRequested() {
    PeopleSystem::Instance().Wake(*rec_);
    hot_->updating = false;
}

void Human::StartTimer(uint8_t timer) {
    hot_->timers |= timer;
    // One frame stamp serves all timers, so starting a second timer renews it for those already
    // running.
    rec_->timerFrame = Time::frameCount();
    PeopleSystem::Instance().Wake(*rec_);
}

void Human::Inject(engine::Container& container) {
    Construct(container.Resolve<GameplayService>(), container, container.Resolve<GameConfig>(),
              container.Resolve<GameStateService>(), container.Resolve<HapticService>(),
              container.Resolve<ABManager>());
}

void Human::Construct(GameplayService& gameplayService, engine::Container& container, const GameConfig& gameConfig,
                      GameStateService& gameStateService, HapticService& hapticService, ABManager& abManager) {
    gameplay_ = &gameplayService;
    container_ = &container;
    config_ = &gameConfig;
    gameState_ = &gameStateService;
    haptics_ = &hapticService;
    PeopleSystem::Instance().SetTuning(config_, gameplay_, gameState_);
    // Room for the birth bubble that rides on a mother, made once with the object instead of at a birth.
    transform().ReserveChildren(static_cast<size_t>(transform().childCount()) + 1);
    // The callback captures nothing and writes only the static birthAb, so the answer may arrive
    // after this person is gone.
    abManager.GetValue(
        "features", [](const RemoteValue& value) { birthAb = value.Contains("NewMechanic"); }, RemoteValue(""));
    agent_ = gameObject().GetComponent<engine::NavMeshAgent>();
    if (!agent_) throw std::logic_error("Human '" + name() + "' needs a NavMeshAgent on its object");
    PeopleSystem::Instance().SetParts(*rec_, &transform(), agent_);
    appearance_ = gameObject().GetComponent<HumanAppearance>();
    if (!appearance_) throw std::logic_error("Human '" + name() + "' needs a HumanAppearance on its object");
    // A pool made by an earlier game scene would build people with that scene's container.
    HumanShared& shared = Shared();
    const bool stale =
        shared.pool && (shared.poolContainer != &container || (child && !(shared.pool->source == child->prefab)));
    // The first person constructed in a scene builds the pool; later ones with the same container
    // and child template find it current and leave it alone. The pool's factory keeps a raw
    // pointer to the container, which is why poolContainer is remembered and compared.
    if ((!shared.pool || stale) && child && child->prefab.valid()) {
        engine::Container* c = &container;
        shared.pool = std::make_unique<SceneObjectPool>(
            child->prefab, [c](const engine::Prefab& prefab) { return c->Instantiate(prefab); });
        shared.poolContainer = &container;
    }
}

// The grid holds plain pointers to its occupants and the win callback holds this, so both ties
// have to be cut before the object goes.
void Human::OnDestroy() {
    Grid().Release(*this);
    if (winWatch_) {
        winWatch_->Dispose();
        winWatch_.reset();
    }
}

// ---- Lifecycle -------------------------------------------------------------------------------------

void Human::WarmPools() {
    const PopulationGrid& grid = Grid();
    size_t places = 0;
    for (int32_t i = 0; i < Consts::WorldX; ++i)
        for (int32_t j = 0; j < Consts::WorldY; ++j) places += static_cast<size_t>(std::max(grid.maxPop(i, j), 0));
    // The cell capacities must be set in the grid before this runs. With 120 places and 20 people
    // alive, 100 bodies are warmed, along with 60 hearts and 60 birth bubbles; with more people
    // than places the test below keeps the unsigned difference from wrapping.
    const size_t alive = PeopleSystem::Instance().AliveCount();
    if (pool()) pool()->Warm(places > alive ? places - alive : 0);
    if (effects && effects->heartParticles) effects->heartParticles->Warm(places / 2);
    if (effects && effects->birthBubble) effects->birthBubble->Warm(places / 2);
    // With the money-bubble births every birth leaves a bubble in the scene until it is popped.
    if (birthAb && effects && effects->moneyBubble) effects->moneyBubble->Warm(places / 2);
    // Every person of the area may walk at once (migrants beyond its places grow it later).
    if (engine::Navigation* navigation = engine::Navigation::Current())
        navigation->agents().Reserve(std::max(places, alive), kReservedPathPolys);
}

void Human::PlaceAsFounder() {
    // The first start records the founder as it was set up, later starts put it back. The
    // recording comes before Init assigns a sex, so an Unassigned founder is stored as such and
    // goes through the assignment again at each start.
    if (!placement_.recorded) {
        placement_ = {true, transform().localPosition(), hot_->sex, hot_->age, gene_};
        return;
    }
    // A founder alive from the last start (a restart) still holds its slot and stands where it walked to.
    Grid().Release(*this);
    hot_->sex = placement_.sex;
    hot_->age = placement_.age;
    gene_ = placement_.gene;
    transform().SetLocalPosition(placement_.localPosition);
    // Moving the transform alone would leave the agent at the old place.
    if (AgentEnabled()) agent_->Warp(transform().position());
}

// Wipes what the last life left on a reused body. Parents are cleared here too, so SetParents has
// to be called after Init or its values are lost. Gene, age and sex are kept because Init(gene,
// age, sex) writes them just before.
void Human::StartNewLife() {
    ++life_;
    StopAllRoutines();
    PeopleSystem::Instance().Wake(*rec_);
    PersonHot& r = *hot_;
    r.timers = 0;
    r.magicSpell = false;
    ReturnHearts(mateHearts_, false);
    ReturnHearts(spellHearts_, false);
    ReturnBirthBubble();
    hot_->partner.Reset();
    parents_ = {};
    rec_->mateFather.Reset();
    babyFather_.Reset();
    r.pregnant = false;
    r.gay = false;
    r.standing = false;
    // Both tweens are stopped before the values they drive are reset. A bounce cut short leaves
    // the model off its resting height, hence the reset of its local position below.
    bellyTween_.Kill();
    matingBounce_.Kill();
    if (engine::GameObject* model = appearance_->modelRoot.Get()) model->transform().SetLocalPosition({});
    if (engine::GameObject* belly = appearance_->belly.Get()) {
        belly->transform().SetLocalScale(Vec3::Zero());
        belly->SetActive(false);
    }
}

// For a founder whose placement is already recorded, PlaceAsFounder overwrites these three values,
// so they count only at its first start.
void Human::Init(Gene gene, int32_t age, Sex sex) {
    gene_ = gene;
    hot_->age = age;
    hot_->sex = sex;
    Init();
}

void Human::Init() {
    if (!gameplay_) throw std::logic_error("Human '" + name() + "' was initialised before Construct");
    if (firstHuman) PlaceAsFounder();
    gameObject().SetActive(true);
    StartNewLife();

    SavedValue<int32_t>& males = gameplay_->MalePopulation();
    SavedValue<int32_t>& females = gameplay_->FemalePopulation();
    // One man and one woman or fewer count as nothing to reload. Saved counts of 1 and 2 already
    // lead to ReloadSpawning at this person's position.
    if (!populationLoaded) {
        if (females.Value() > 1 || males.Value() > 1)
            ReloadSpawning(transform().position());
        else
            populationLoaded = true;
    }
    PersonHot& r = *hot_;
    if (r.sex == Sex::Unassigned) {
        if (!firstHuman) {
            // Newborns even out the sexes and a tie gives a male: 4 men and 3 women bring a girl,
            // 4 and 4 a boy.
            r.sex = females.Value() < males.Value() ? Sex::Female : Sex::Male;
        } else if (!adam) {
            r.sex = Sex::Male;
            adam = true;
        } else {
            r.sex = Sex::Female;
        }
    }
    // totalPopulation does not include this person yet, so the draw begins once eleven others have
    // been counted.
    if (totalPopulation > 10 && Random::RangeInt(0, 10) == 0) r.gay = true;
    // Founders and people made while dontLogSpawn is set do not raise the saved counts.
    if (!firstHuman && !dontLogSpawn) {
        if (r.sex == Sex::Female)
            females.SetValue(females.Value() + 1);
        else if (r.sex == Sex::Male)
            males.SetValue(males.Value() + 1);
        if (OfflineEarnings* offline = OfflineEarnings::instance()) offline->MarkOnline();
    }
    // Needs the sex, since SetModel throws on Unassigned, and the gay flag, which it passes on to
    // the appearance; both are settled above.
    SetModel();
    agent_->SetAvoidancePriority(Random::RangeInt(1, 100));
    transform().SetLocalScale(Vec3::One() * TargetSize());

    if (firstHuman) SetGene(gene_);

    // One subscription per object, not per life: a person that lived n lives still celebrates once.
    if (!winWatch_) {
        winWatch_ = gameState_->state().Subscribe([this](const GameState& state) {
            if (state == GameState::Win && gameObject().activeInHierarchy()) Celebrate();
        });
    } else if (gameState_->current() == GameState::Win) {
        // The subscription kept from an earlier life does not report the current state again, so a
        // life that starts during Win celebrates from here.
        Celebrate();
    }

    // The next frame registers the person, sets it going and starts its childhood.
    StartTimer(PersonRecord::kFirstFrame);

    jump_.Kill();
    // CanDate asks for more than twice the mating duration. With a duration of 4 that is over 8,
    // and a random start between 0 and 8 keeps people made together from becoming ready together.
    r.idleTime = Random::RangeFloat(0, 2 * gameplay_->MatingDuration());
    ++totalPopulation;
    loadFactor = LoadFactorFor(totalPopulation);
}

void Human::FirstFrame() {
    // Adults get this step too: GrownOneStep finds the mature age reached, shows the adult form
    // and arms no further step.
    GrowUp();
    Grid().UpdatePopulation(*this);
    // A body from the pool still carries Dead from its last life until this line, and Die ignores
    // it for that long.
    hot_->state = State::Idle;
    SetEnabled(true);
}

void Human::SetModel() {
    const Sex sex = hot_->sex;
    const bool child = hot_->age < config_->matureAge;
    BodyForm form;
    if (sex == Sex::Male)
        form = child ? BodyForm::Boy : BodyForm::Man;
    else if (sex == Sex::Female)
        form = child ? BodyForm::Girl : BodyForm::Woman;
    else
        throw std::out_of_range("Human::SetModel: sex " + std::to_string(static_cast<int>(sex)) +
                                " is neither Male nor Female");
    appearance_->ShowForm(form, hot_->gay);
}

float Human::TargetSize() const {
    const int32_t mature = config_ ? config_->matureAge : 0;
    const int32_t age = hot_->age;
    // With matureAge 4 the ages 0, 1 and 3 give 1, 1.25 and 1.75, then the adult form starts over
    // at 1. Without a config mature is 0, and an age of 0 or more skips the division.
    if (age < mature) return 1.0f + static_cast<float>(age) / static_cast<float>(mature);
    return 1.0f;
}

void Human::SetGene(const Gene& gene) {
    appearance_->ApplyGene(gene);
}

void Human::SetParents(Human* p1, Human* p2) {
    parents_ = {engine::Ref<Human>(p1), engine::Ref<Human>(p2)};
}

void Human::GrowUp() {
    rec_->growStart = Time::time();
    rec_->growDuration = gameplay_->AgingDuration();
    StartTimer(PersonRecord::kGrow);
}

void Human::GrownOneStep() {
    // With matureAge 3 a newborn takes three calls: ages 1 and 2 start the next step and a larger
    // child, age 3 falls through to the adult form.
    if (++hot_->age < config_->matureAge) {
        GrowUp();
        tween::DOScale(transform(), TargetSize(), 0.3f).SetEase(tween::Ease::OutBounce);
        return;
    }
    SetModel();
    transform().SetLocalScale(Vec3::One());
    tween::DOScale(transform(), 1.0f, 0.4f).SetEase(tween::Ease::OutBounce);
    // Follows SetModel because hairType is an index into the styles of the form now shown.
    SetGene(gene_);
}

// Each finished jump starts the next after a random pause, so the loop runs until jump_ is killed,
// as Die and Init do. jump_ is replaced on every round and thus refers to the current one.
void Human::Jump() {
    jump_ = tween::DOPunchPosition(transform(), {0, 1, 0}, 1.0f, 10, 1.0f)
                .SetDelay(Random::RangeFloat(1, 5))
                .OnComplete([this] { Jump(); });
}

void Human::Celebrate() {
    SetEnabled(false);
    if (agent_->isOnNavMesh()) agent_->SetIsStopped(true);
    if (Random::RangeInt(0, 3) == 0) Jump();
}

void Human::Reject() {
    PeopleSystem::Instance().Wake(*rec_);
    // The partner is dropped even for a dead person; only the return to Idle is withheld, so a
    // rejection cannot revive anyone.
    hot_->partner.Reset();
    PersonHot& r = *hot_;
    if (r.state == State::Dead) return;
    r.standing = false;
    r.state = State::Idle;
    r.idleTime = 0;
}

void Human::Die() {
    if (hot_->state == State::Dead || hot_->dying) return;
    // Reject below sets the state to Idle for a while, so the state alone would not stop a second
    // Die from a listener during this one.
    hot_->dying = true;
    // Dead even when a restart listener throws: a second Die must not return the object twice.
    struct MarkDead {
        Human& h;
        ~MarkDead() {
            h.hot_->state = State::Dead;
            h.hot_->dying = false;
        }
    } markDead{*this};

    ReturnHearts(mateHearts_, false);
    ReturnHearts(spellHearts_, false);
    jump_.Kill();
    // Read before Reject clears it. Both sides are then set free, so the survivor can look for
    // someone else at once.
    Human* partner = hot_->partner.Get();
    Reject();
    if (partner) partner->Reject();
    Grid().Release(*this);
    // An unpopped birth bubble rides on the mother; it goes back with her instead of reappearing on
    // whoever this object becomes next.
    ReturnBirthBubble();
    bellyTween_.Kill();
    // Stops a pending birth, which would otherwise still belong to a mother who has been put away.
    hot_->timers &= static_cast<uint8_t>(~PersonRecord::kBirth);
    if (SceneObjectPool* own = ownPool_) {
        ownPool_ = nullptr;
        // A pool made since (a rebuilt scene) does not take objects of the old one: they just rest.
        if (own == pool())
            own->Return(&gameObject());
        else
            gameObject().SetActive(false);
    } else {
        // Put away, not destroyed: the area starts with the same founders whenever it comes round again.
        gameObject().SetActive(false);
    }
    // Comes last, once the slot is free and the body put away, because a restart may bring
    // founders back, this one included.
    if (gameplay_ && (gameplay_->MalePopulation().Value() == 0 || gameplay_->FemalePopulation().Value() == 0))
        gameplay_->Restart();
}

bool Human::CanDate() {
    // With fewer than five people the idle wait is waived, so a small group can grow without
    // pauses.
    return datingEnabled && hot_->age >= config_->matureAge &&
           (totalPopulation < 5 || hot_->idleTime > 2 * gameplay_->MatingDuration());
}

bool Human::AgentEnabled() const {
    return agent_->enabled();
}

// ---- Per frame -------------------------------------------------------------------------------------

void Human::BackToIdle() {
    PeopleSystem::Instance().Wake(*rec_);
    PersonHot& r = *hot_;
    r.state = State::Idle;
    r.idleTime = 0;
    r.standing = false;
}

void Human::Register() {
    const Migration m = Grid().UpdatePopulation(*this);
    if (m.migrate) StartMigration(m.target);
}

void Human::StartMigration(GridCell target) {
    const Migration m{true, target};
    PeopleSystem::Instance().Wake(*rec_);
    hot_->state = State::Migrating;
    rec_->migrationStart = Time::time();
    const engine::Vec2 d = VectorExtensions::RandomDirection({0, 1});
    const float r = Random::RangeFloat(3, 5);
    const GridCell o = Grid().worldOffset();
    // The goal is scattered around a point 5 units in from the cell's low corner on both axes,
    // with a random reach of 3 to 5, so migrants to one cell do not all head for the same spot.
    const float cx = static_cast<float>(o.x + m.target.x * PopulationGrid::kCellSize) + 5.0f;
    const float cz = static_cast<float>(o.y + m.target.y * PopulationGrid::kCellSize) + 5.0f;
    agent_->SetDestination({cx + d.x * r, 0, cz + d.y * r});
}

void Human::DecideWalk() {
    PersonHot& rec = *hot_;
    // A new decision waits until the walk is nearly over or the last good path is older than
    // pathingFailDuration, which frees a person who is stuck on the way.
    if (!AgentEnabled() || !(agent_->remainingDistance() < kWalkArrival ||
                             Time::timeAsDouble() - rec_->lastPathTime > config_->pathingFailDuration))
        return;
    // Zero means walk, anything else means stand for a while. The bound is 4 below 49 people and 6
    // from 343, so larger crowds walk less and ask for fewer paths.
    if (Random::RangeInt(0, loadFactor + 3) != 0) {
        rec.standing = true;
        rec.standStart = Time::time();
        rec.standDuration = Random::RangeFloat(5, 10);
    } else {
        MoveRandomly();
    }
}

void Human::UpdateMigrating() {
    // The timeout ends a migration whose goal cannot be reached, which would otherwise hold the
    // person in this state.
    if (agent_->remainingDistance() < kMigrationArrival || Time::time() - rec_->migrationStart > kMigrationTimeout)
        BackToIdle();
}

void Human::UpdateDating() {
    Human* p = hot_->partner.Get();
    if (!p) {
        p = FindPartner();
        if (!p) {
            BackToIdle();
            return;
        }
        hot_->partner = p;
        // A free partner is drawn into the date from this side, without searching itself. One
        // already dating someone else is left alone, and the mutual check below then sends this
        // person back to idle.
        if (p->hot_->state != State::Dating || !p->hot_->partner) {
            PeopleSystem::Instance().Wake(*p->rec_);
            p->hot_->partner = this;
            p->hot_->state = State::Dating;
        }
        if (AgentEnabled()) agent_->SetDestination(p->transform().position());
    }
    if (p->hot_->partner.Get() != this) {
        BackToIdle();
        return;
    }
    const Vec3 there = p->transform().position();
    // The partner may be moving, so the goal is renewed, but only every kDatingRefreshFrames ticks
    // to limit path searches.
    if (AgentEnabled() && hot_->tick % kDatingRefreshFrames == 0) agent_->SetDestination(there);
    if (Vec3::Distance(transform().position(), there) < kMatingDistance && hot_->StartsMating())
        Mate();
}

void Human::UpdateMating() {
    // A load factor of at most 2 means fewer than 343 people; beyond that the bounce is left out.
    // A new one starts once the last has ended.
    if (loadFactor <= 2 && !hot_->pregnant && !matingBounce_.IsActive())
        if (engine::GameObject* model = appearance_->modelRoot.Get())
            matingBounce_ = tween::DOPunchPosition(model->transform(), {0, 0.2f, 0}, 0.4f, 10, 1.0f);
    if (!hot_->partner) BackToIdle();
}

void Human::MoveRandomly() {
    if (!AgentEnabled()) return;
    SafeBruteWhile::Do(
        [this] {
            // The range reaches 3 units below the cell's low corner and 13 above it, so a cell
            // corner at 20 allows goals from 17 to 33 and people can stray past the low edge.
            const float dx = Random::RangeFloat(-3, 13);
            const float dz = Random::RangeFloat(-3, 13);
            const GridCell o = Grid().worldOffset();
            agent_->SetDestination({static_cast<float>(rec_->cellX * PopulationGrid::kCellSize + o.x) + dx, 0,
                                    static_cast<float>(rec_->cellY * PopulationGrid::kCellSize + o.y) + dz});
            // An incomplete path is drawn again, up to kMoveRandomlyAttempts times. lastPathTime
            // moves on only with a complete one, so after a failed round DecideWalk still sees the
            // old time.
            if (agent_->pathStatus() != engine::NavPathStatus::Complete) return false;
            rec_->lastPathTime = Time::timeAsDouble();
            return true;
        },
        kMoveRandomlyAttempts);
}

// ---- Partner search --------------------------------------------------------------------------------

Human* Human::FirstPartnerIn(GridCell c) {
    // Offsets added to a cell at the border can point outside the grid; such cells simply have no
    // candidates.
    if (!PopulationGrid::Inside(c.x, c.y)) return nullptr;
    const PopulationGrid& grid = Grid();
    const int32_t capacity = grid.maxPop(c.x, c.y);
    const int32_t mature = config_->matureAge;
    const engine::Ref<Human> self(this);
    for (int32_t s = 0; s < capacity; ++s) {
        Human* h = grid.occupant(c.x, c.y, s);
        // Never oneself: a gay person would otherwise find itself and mate alone.
        if (!h || h == this) continue;
        const PersonHot& o = *h->hot_;
        // Candidates must be mature, not pregnant and, unless the searcher is gay, of the other
        // sex.
        if (o.age < mature || o.pregnant || (!hot_->gay && h->hot_->sex == hot_->sex)) continue;
        // Parent and child are ruled out in both directions, here and two lines below; siblings
        // are not. self refers to a living person, so the empty parent entries of a founder do not
        // match it.
        if (h->parents_[0] == self || h->parents_[1] == self) continue;
        const engine::Ref<Human> candidate(h);
        if (parents_[0] == candidate || parents_[1] == candidate) continue;
        return h;
    }
    return nullptr;
}

Human* Human::FindPartner() {
    const PopulationGrid& grid = Grid();
    // Starts from where the person stands now, which may differ from the cell it is registered in.
    // The order is own cell, search1, search2, and within a cell the lowest matching slot wins,
    // whatever the exact distance.
    const GridCell c = grid.CellOf(transform().position());
    if (Human* h = FirstPartnerIn(c)) return h;
    for (GridCell o : grid.search1)
        if (Human* h = FirstPartnerIn(c + o)) return h;
    for (GridCell o : grid.search2)
        if (Human* h = FirstPartnerIn(c + o)) return h;
    return nullptr;
}

}  // namespace game
