#pragma once
// The simulated person. Every person runs a small state machine once per frame: it stands or wanders,
// registers in the population grid, migrates when its cell is full, looks for a partner, courts, mates
// and gives birth, grows up, celebrates a win, and dies when a hazard or an area reset kills it. People
// come from a shared pool and go back to it on death, so one object lives many lives; each life starts
// clean (see Init).
//
// The per-frame work shrinks as the population grows (loadFactor): registration every 30th frame, random
// walks decided every loadFactor-th frame and only from loadFactor 3, no bounce or pop-in from loadFactor
// 3. Nothing in the per-frame update, the grid scans or the partner search allocates. The per-frame state
// lives in the person's record of the PeopleSystem, which steps every person in one pass; this component
// is the face the rest of the game calls, and holds what only happens now and then.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/reactive/observer.h"
#include "engine/tween/tween_handle.h"
#include "population/gene.h"
#include "population/people_system.h"
#include "population/pool.h"
#include "population/population_grid.h"
#include "population/sex.h"
#include "population/shared_return.h"
#include "population/time_window_counter.h"

namespace engine {
class Container;
class NavMeshAgent;
}  // namespace engine

namespace game {

class ABManager;
class GameplayService;
class GameStateService;
class HapticService;
class HumanAppearance;
struct GameConfig;

/// What every person shares: the area's counters and flags, the grid, the people pool and the birth
/// counter. One instance per process (Human::Shared), reset as a whole by Human::ResetShared.
struct HumanShared {
    int32_t totalPopulation = 0;
    int32_t loadFactor = 0;
    bool datingEnabled = true;
    bool forceTwins = false;
    bool birthAb = false;
    bool dontLogSpawn = false;
    bool populationLoaded = false;
    bool adam = false;
    PopulationGrid grid;
    std::unique_ptr<SceneObjectPool> pool;
    const engine::Container* poolContainer = nullptr;
    std::unique_ptr<TimeWindowCounter> babiesPerSecond;
};

/// The effect pools a person template leases from, shared by every person made from it: a person holds
/// one pointer to them instead of four pools of its own.
struct PersonEffects {
    SceneObjectPool* heartParticles = nullptr;
    SceneObjectPool* birthBubble = nullptr;
    SceneObjectPool* moneyBubble = nullptr;
    SceneObjectPool* coin = nullptr;
};

/// A simulated person: its data, its lifecycle and its per-frame state machine. The grid, the people
/// pool and the shared counters live in one HumanShared, reached through statics of this class.
class Human : public engine::Component {
public:
    /// Where a person is in its life.
    using State = PersonState;

    // ---- Tuning of the behaviour ----
    static constexpr int32_t kRegisterEveryFrames = 30;
    static constexpr float kMigrationTimeout = 20.0f;     ///< [Units: s]
    static constexpr float kMigrationArrival = 1.0f;      ///< [Units: wu]
    static constexpr float kWalkArrival = 0.1f;           ///< [Units: wu]
    static constexpr float kMatingDistance = 1.5f;        ///< [Units: wu]
    static constexpr int32_t kDatingRefreshFrames = 10;
    static constexpr float kBabiesWindow = 15.0f;         ///< [Units: s]
    static constexpr int32_t kCoinValue = 20;
    static constexpr int32_t kMoveRandomlyAttempts = 20;
    /// Polygons of the longest path planned without allocating (a cross-country trip in the largest area).
    static constexpr int kReservedPathPolys = 256;

    // ---- Shared state (one set for every person, in HumanShared) ----
    static HumanShared& Shared();
    /// Person initialisations since the current area was loaded; deaths do not count down.
    static inline int32_t& totalPopulation = Shared().totalPopulation;
    /// floor(max(1, log7(totalPopulation))): 1 below 49, 2 from 49, 3 from 343, 4 from 2401.
    static inline int32_t& loadFactor = Shared().loadFactor;
    /// Cleared and set again by the tutorial.
    static inline bool& datingEnabled = Shared().datingEnabled;
    /// One-shot request for twins, consumed by the next birth.
    static inline bool& forceTwins = Shared().forceTwins;
    /// The remote "features" contain "NewMechanic": births pay through a money bubble at once.
    static inline bool& birthAb = Shared().birthAb;
    /// Set while the saved population is re-created: those people are not counted as births.
    static inline bool& dontLogSpawn = Shared().dontLogSpawn;
    /// The saved population has been re-created (once per run).
    static inline bool& populationLoaded = Shared().populationLoaded;
    /// A first person has already been made male in this area.
    static inline bool& adam = Shared().adam;

    /// The people pool; null until the first person is constructed.
    static SceneObjectPool* pool() { return Shared().pool.get(); }
    /// Births in the last 15 s of game time; made on first use.
    static TimeWindowCounter& BabiesPerSecond();
    /// The population grid.
    static PopulationGrid& Grid();
    /// A map area was loaded: totalPopulation 0, the birth counter cleared, the next first person male.
    static void ResetTotalPop();
    /// Everything shared back to the state of a fresh process (tests; a rebuilt game scene). The grid
    /// is emptied, the pool and the birth counter forgotten.
    static void ResetShared();

    // The grid's operations other parts call.
    /// Moves the grid to the map area whose corner is (x, z) and measures it on the current navmesh.
    /// Throws std::logic_error when no engine::Navigation exists.
    static void SetGridOffset(int32_t x, int32_t z);
    static bool CheckNearbyPopulation(engine::Vec3 position) { return Grid().CheckNearbyPopulation(position); }
    static Human* GetRandomNearbyHuman(engine::Vec3 position, float maxDistance, HumanFilter valid = {}) {
        return Grid().GetRandomNearbyHuman(position, maxDistance, valid);
    }
    static void AdjustZombieCount(int32_t delta, engine::Vec3 position) {
        Grid().AdjustZombieCount(delta, position);
    }
    static void ResetCameraArea() { Grid().ResetCameraArea(); }

    // ---- Template (editor) fields ----
    /// Names the person template; the people pool clones it.
    std::shared_ptr<const TemplateProxy> child;
    /// The effect pools of the person template; every person leases from the same free list per template.
    std::shared_ptr<const PersonEffects> effects;
    /// The shared pools of these effect templates (one long-lived pool per template, made on first use).
    static std::shared_ptr<const PersonEffects> EffectsOf(const engine::Prefab& heartParticles,
                                                          const engine::Prefab& birthBubble,
                                                          const engine::Prefab& moneyBubble, const engine::Prefab& coin);
    /// Placed by hand in a map area; first people start the population. On death they are put away
    /// (inactive) instead of pooled, and every later start of their area places them as on the first.
    bool firstHuman = false;

    Human();
    ~Human() override;

    void Inject(engine::Container& container) override;
    /// Keeps the services, follows the remote "features", finds the agent and the appearance beside it,
    /// and makes the people pool if there is none (or it was made from another container or template).
    void Construct(GameplayService& gameplayService, engine::Container& container, const GameConfig& gameConfig,
                   GameStateService& gameStateService, HapticService& hapticService, ABManager& abManager);

    /// Starts a new life of this object (area start-up for first people, Spawn for the others). Whatever
    /// the previous life left (pregnancy, belly, pink body, partner, parents, effects, timers) is cleared
    /// first; sex, age and gene are what the creator set.
    void Init();
    /// Stores the gene, age and sex, then Init().
    void Init(Gene gene, int32_t age, Sex sex);
    /// Releases the person: no partner; unless dead, back to Idle.
    void Reject();
    /// Kills the person (once): effects back to their pools, partner released, grid slot freed, object
    /// back to the pool (or put away inactive for a first person); restarts the area while a counter
    /// reads 0.
    void Die();
    /// Shows `gene` on the current body form.
    void SetGene(const Gene& gene);
    void SetParents(Human* p1, Human* p2);

    /// A random destination in or near the person's cell, retried up to 20 times until a path is complete.
    void MoveRandomly();
    /// The first adult of the other sex (either sex for a gay person), not pregnant, not a parent or child
    /// of this person, in this person's cell, then the orthogonal, then the diagonal neighbours. Never
    /// this person itself.
    Human* FindPartner();
    /// Starts mating with the partner (the woman or the gay partner calls it when the two are close).
    void Mate();
    /// Pregnancy without a father (cupid field, baby-boom bonus); a man or a girl is only released, and a
    /// woman already pregnant (or under the spell) is left as she is.
    void MagicPregnant();
    /// The babies of one birth, next to this person.
    void DoSpawning(Human* matingPartner);
    /// Leases a person from the pool and starts its life near `position` (only in Reload and Game).
    Human* Spawn(engine::Vec3 position, Human* matingPartner, Sex sex, int32_t age);
    /// The coin burst of one popped bubble: 5 m^2 coins for money multiplier m, each paying 20 x m.
    void SpawnCoins(engine::Vec3 position);
    /// Re-creates the saved population around `position`. Throws std::runtime_error "no spawn positions
    /// found!" when no cell of the area has a capacity above 3.
    void ReloadSpawning(engine::Vec3 position);
    /// How far the saved population spreads at this level progress: 7 above 0.75, 3 above 0.6, 1 above
    /// 0.45, else 0.
    static int32_t ReloadSpread(float progress);
    /// How many times a cell `di`, `dj` cells from the centre enters the draw of ReloadSpawning (0 to 10).
    static int32_t ReloadWeight(int32_t spread, int32_t di, int32_t dj);

    bool CanDate();
    /// Scale of the person: growing from 1 towards 2 in childhood, 1 as an adult.
    float TargetSize() const;

    // ---- Reads ----
    State state() const { return hot_->state; }
    Sex sex() const { return hot_->sex; }
    void SetSex(Sex sex) { hot_->sex = sex; }
    int32_t age() const { return hot_->age; }
    void SetAge(int32_t age) { hot_->age = age; }
    const Gene& gene() const { return gene_; }
    void SetGeneValue(const Gene& gene) { gene_ = gene; }
    bool alive() const { return hot_->state != State::Dead && hot_->state != State::UnInit; }
    Human* partner() const { return hot_->partner.Get(); }
    const std::array<engine::Ref<Human>, 2>& parents() const { return parents_; }
    bool pregnant() const { return hot_->pregnant; }
    bool gay() const { return hot_->gay; }
    void SetGay(bool gay) { hot_->gay = gay; }
    float idleTime() const { return hot_->idleTime; }
    void SetIdleTime(float seconds) { hot_->idleTime = seconds; }
    bool standing() const { return hot_->standing; }
    int32_t tick() const { return PeopleSystem::Instance().TickOf(*rec_); }
    double lastPathTime() const { return rec_->lastPathTime; }
    int32_t cellX() const { return rec_->cellX; }
    int32_t cellY() const { return rec_->cellY; }
    int32_t cellI() const { return rec_->cellI; }
    /// Counts the lives of this object (Init calls).
    uint32_t life() const { return life_; }
    engine::NavMeshAgent* agent() const { return agent_; }
    HumanAppearance* appearance() const { return appearance_; }
    bool holdsParticles() const { return mateHearts_ || spellHearts_; }
    bool fromPool() const { return ownPool_ != nullptr; }
    /// Tops up the people pool and the effect pools to what the current area can hold (its places, and
    /// half of them for hearts and birth bubbles, and for money bubbles while births use them), so that
    /// matings and births in it allocate nothing.
    void WarmPools();

    const char* TypeName() const override { return "Human"; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroyRequested() override;
    void OnDestroy() override;

private:
    friend class PopulationGrid;
    friend class PeopleSystem;
    friend class PersonLink;

    // Where and as whom a first person was placed by hand: every start of its area begins from here.
    struct Placement {
        bool recorded = false;
        engine::Vec3 localPosition;
        Sex sex = Sex::Unassigned;
        int32_t age = 0;
        Gene gene;
    };

    void PlaceAsFounder();
    void StartNewLife();
    void SetModel();
    void GrowUp();
    void GrownOneStep();
    void Jump();
    void Celebrate();
    void BackToIdle();
    void RefreshUpdating();
    // The pass's calls, each for one thing that happens.
    void Register();
    void StartMigration(GridCell target);
    void DecideWalk();
    void UpdateMigrating();
    void UpdateDating();
    void UpdateMating();
    void StepTimers(float now);
    void FirstFrame();
    void MatingStep(float now);
    /// The part of a mating's step that runs while it only goes on: the hearts to the couple's midpoint.
    void MoveMatingHearts(engine::Vec3 mid);
    void EndMating(bool completed);
    void SpellStep(float now);
    void EndSpell(bool completed);
    void StartTimer(uint8_t timer);
    void ReturnHearts(engine::Ref<engine::GameObject>& hearts, bool shrink);
    void LeaseHearts(engine::Ref<engine::GameObject>& hearts);
    void ReturnBirthBubble();
    void BirthBubblePopped();
    bool AgentEnabled() const;
    void StartPregnancy(engine::Ref<Human> father);
    void Birth();
    void EndPregnancy();
    Human* FirstPartnerIn(GridCell c);
    /// The long-lived pool of a valid effect template.
    static SceneObjectPool& EffectPool(const engine::Prefab& source);
    /// One of the template's effect pools; throws std::logic_error when the template set none.
    SceneObjectPool& Effect(SceneObjectPool* PersonEffects::*which) const;
    static int32_t LoadFactorFor(int32_t population);


    // Services.
    GameplayService* gameplay_ = nullptr;
    engine::Container* container_ = nullptr;
    const GameConfig* config_ = nullptr;
    GameStateService* gameState_ = nullptr;
    HapticService* haptics_ = nullptr;
    engine::NavMeshAgent* agent_ = nullptr;
    HumanAppearance* appearance_ = nullptr;
    engine::DisposablePtr winWatch_;

    // The per-frame state, in the PeopleSystem; stable for this component's life.
    PersonRecord* rec_ = nullptr;
    PersonHot* hot_ = nullptr;

    // One life: what the per-frame pass does not read.
    Gene gene_;
    std::array<engine::Ref<Human>, 2> parents_;
    engine::Ref<Human> babyFather_;  // of the running pregnancy (none for a magic one)
    engine::tween::TweenHandle jump_, matingBounce_, bellyTween_;
    // Leased effects, each given back once by whoever ends it first (its animation, a death, a new life).
    engine::Ref<engine::GameObject> mateHearts_, spellHearts_, birthBubble_;
    SceneObjectPool* ownPool_ = nullptr;  // the people pool this object was leased from
    uint32_t life_ = 0;
    Placement placement_;
};

}  // namespace game
