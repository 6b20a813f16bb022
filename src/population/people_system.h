#pragma once
// The per-frame state of every person, kept apart from the Human components in chunks that one pass walks
// in the order the people were made (as the components' Update would), right after the components'
// Update. Each person has a 32-byte hot part (state, timers, flags, sex, tick, idle and rest timers, age,
// partner), laid out densely, and a record of what is read only when something happens (grid slot,
// migration and path times, the timers' timestamps). The pass decides most frames of a standing,
// wandering, migrating or mating person from the hot part alone; it calls into the Human only when
// something happens: a registration, a walk, a date, a mating's step, the end of a timer.
//
// Mating, the magic spell, pregnancy, growing up and the first frame of a life are timestamps in the
// record instead of routines and tweens, so that starting or ending them allocates nothing. Each of
// them keeps the timing of the routine it replaces: its first check is on the frame after it starts, and
// a timer bound to the person's object (all but the pregnancy) is dropped when the object is
// deactivated.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/nav/nav_agent_system.h"
#include "engine/reactive/loop_binding.h"
#include "population/sex.h"

namespace engine {
class NavMeshAgent;
class Transform;
struct Vec3;
}  // namespace engine

namespace game {

class GameStateService;
class GameplayService;
class Human;
struct GameConfig;

/// Where a person is in its life.
enum class PersonState : uint8_t { UnInit = 0, Idle = 1, Migrating = 2, Dating = 3, Mating = 4, Dead = 5 };

/// A person named by its slot in the PeopleSystem and that slot's life: empty once the person's
/// component is destroyed, as an engine::Ref would be, but told from the system's own dense table
/// instead of the engine's handle table.
class PersonLink {
public:
    PersonLink() = default;
    PersonLink(const Human* human);  // NOLINT(google-explicit-constructor): assigned from a pointer, as a Ref
    inline Human* Get() const;
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { slot_ = kEmpty; }

private:
    friend class PeopleSystem;
    static constexpr uint32_t kEmpty = UINT32_MAX;
    uint32_t slot_ = kEmpty;
    uint32_t life_ = 0;
};

/// Whether a timed stage that started at `start` is over at `now`, as a routine of that length sees it.
inline bool TimerDue(float start, float duration, float now) {
    return duration > 0 ? (now - start) / duration >= 1.0f : true;
}

/// The part of a person that the pass reads for nearly everybody on every frame: 32 bytes, so that a
/// frame streams one small dense array instead of whole records.
struct PersonHot {
    PersonState state = PersonState::UnInit;
    uint8_t timers = 0;  // PersonRecord::Timer bits
    bool updating : 1 = false;  // enabled, active and not being destroyed: the state machine runs
    bool standing : 1 = false;
    bool pregnant : 1 = false;
    bool gay : 1 = false;
    bool magicSpell : 1 = false;  // the second before a magic pregnancy starts
    bool dying : 1 = false;
    bool resumed : 1 = false;  // its state machine runs again: it may have missed a partner's removal
    Sex sex = Sex::Unassigned;  // here, not in the record: a date's frame asks who starts the mating
    int32_t tick = -1;
    float idleTime = 0;
    float standStart = 0;  // the rest ends standDuration s of game time after standStart
    float standDuration = 0;
    int32_t age = 0;
    PersonLink partner;

    /// Whether this person starts the mating when a date comes close: a woman, or a gay person.
    bool StartsMating() const { return sex == Sex::Female || gay; }
};

static_assert(sizeof(PersonHot) == 32, "the hot part of a person is meant to stay at 32 bytes");

/// The rest of a person's per-life state: read when something happens (a registration, a walk, the
/// check of a running timer), not on every frame.
struct PersonRecord {
    // Timers, as bits of PersonHot::timers.
    enum Timer : uint8_t {
        kFirstFrame = 1,  ///< the frame after Init: register, go Idle, grow
        kGrow = 2,        ///< one year of childhood
        kMating = 4,      ///< the mating the person started (woman or gay partner)
        kSpell = 8,       ///< the second before a magic pregnancy
        kBirth = 16,      ///< the pregnancy
    };
    /// Timers that live with the person's object: its deactivation drops them, as it stops routines.
    static constexpr uint8_t kObjectTimers = kFirstFrame | kGrow | kMating | kSpell;
    /// Timers whose running needs nothing but their end: the pass tests them without the Human.
    static constexpr uint8_t kPlainTimers = kGrow | kBirth;

    uint32_t slot = 0;  // where the record lives in its system
    float migrationStart = 0;
    // The agent's id as last read from its component, beside the migration's start: a migrant's frame
    // reads its remaining distance from the navigation without visiting the component. Trusted only
    // while the current navigation still names it (a re-enabled agent gets a new id).
    engine::NavAgentId agentId;
    double lastPathTime = 0;
    int32_t cellX = -1, cellY = 0, cellI = 0;
    int32_t timerFrame = 0;  // frame in which the latest timer started: none is checked in it
    float growStart = 0, growDuration = 0;
    float mateStart = 0, mateDuration = 0;
    PersonLink mateFather;   // the partner the running mating started with (the baby's father)
    float heartsX = 0, heartsZ = 0;  // where the mating's last step put the couple's midpoint (NaN: not yet)
    // engine::Transform::PositionWrites() when that midpoint was read: a couple whose stamps are no
    // larger has not moved since.
    uint64_t heartsSeen = 0;
    float spellStart = 0;
    float birthStart = 0, birthDuration = 0;
};

/// Every person's hot part and record, in slot order, and the one pass that steps them.
class PeopleSystem {
public:
    static constexpr uint32_t kChunk = 1024;

    /// The process's system (people of every scene; a person's slot lives as long as its component).
    static PeopleSystem& Instance() {
        // Never destroyed: a person destroyed during static teardown still gives its slot back.
        static PeopleSystem* system = new PeopleSystem();
        return *system;
    }

    /// A clean record for `human`, stable in memory until Remove; its hot part is HotOf(record).
    PersonRecord& Add(Human& human);
    void Remove(PersonRecord& record);
    PersonHot& HotOf(const PersonRecord& record) { return chunks_[record.slot / kChunk]->hot[record.slot % kChunk]; }
    /// The person a link names, or null once its component is gone.
    Human* Resolve(PersonLink link) const {
        return Alive(link) ? chunks_[link.slot_ / kChunk]->humans[link.slot_ % kChunk] : nullptr;
    }
    /// Whether the person a link names still has its component (the mating's check of its partner).
    bool Alive(PersonLink link) const { return link.slot_ < lives_.size() && lives_[link.slot_] == link.life_; }
    /// A link to the person in `slot`.
    PersonLink LinkTo(uint32_t slot) const {
        PersonLink link;
        link.slot_ = slot;
        link.life_ = lives_[slot];
        return link;
    }
    /// Records in use.
    size_t Count() const { return count_; }
    /// People living a life now (neither dead nor waiting for their first).
    size_t AliveCount() const;
    /// Bytes of the records and the slot tables, for the benchmarks.
    size_t BytesReserved() const;

    /// The tuning the pass reads for every person (the latest constructed person's services).
    void SetTuning(const GameConfig* config, GameplayService* gameplay, const GameStateService* gameState);

    /// One frame of every person. Runs in the loop's Simulation phase.
    void Step();
    /// The person's transform and agent (found when it is constructed), so that the pass reads a
    /// migrant's remaining distance and warms a registrant's transform without visiting the Human.
    /// The system watches the transform's position from then on (until Remove).
    void SetParts(const PersonRecord& record, engine::Transform* transform, engine::NavMeshAgent* agent);
    /// The record may have work again (its state machine runs, a timer started, or its part is about to
    /// change from outside the pass): the pass looks at it until it has none. Records with none (pooled
    /// people) cost the pass one byte each. Every write from outside the pass to a person's state,
    /// partner, timers or updating flag comes after a Wake, so that a sleeping mating person wakes first.
    void Wake(const PersonRecord& record);
    /// The person's tick, counting the passes it slept through.
    int32_t TickOf(const PersonRecord& record) const;
    /// Wakes every sleeping mating person (a life ended, or the crowd became small).
    void WakeSleepers();
    /// People sleeping through their mating now.
    uint32_t Sleeping() const { return sleeping_; }
    /// Migrants sleeping through their trip now: each wakes when the navigation writes its agent's
    /// remaining distance below the arrival (or drops the agent's path), shortly before its trip times
    /// out, or when the navigation or its surface changes.
    uint32_t SleepingMigrants() const { return sleepingMigrants_; }

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    struct Chunk {
        std::array<PersonHot, kChunk> hot;
        std::array<PersonRecord, kChunk> records;
        std::array<Human*, kChunk> humans{};
        std::array<engine::Transform*, kChunk> transforms{};
        // The latest write that may have moved the person (engine::Transform::WatchPosition).
        std::array<uint64_t, kChunk> movedAt{};
        std::array<engine::NavMeshAgent*, kChunk> agents{};
        std::array<uint32_t, kChunk> orderIndex{};  // where the slot stands in order_
        // The pass after which a mating person or a migrant with nothing to do sleeps (0: it does not), so
        // that its skipped ticks are counted when it wakes.
        std::array<uint32_t, kChunk> asleepSince{};
        // The time of the alarm waiting for a sleeping migrant in the slot (0: none), so that one waits.
        std::array<float, kChunk> alarmAt{};
    };
    /// When a sleeping migrant in `slot` wakes to make the timeout's exact test itself.
    struct Alarm {
        float at;
        uint32_t slot;
        bool operator>(const Alarm& o) const { return at > o.at; }
    };
    /// The passes a sleeping person missed so far (the running pass too once it went past the person).
    int32_t SkippedPasses(const Chunk& chunk, uint32_t slot) const {
        const uint32_t since = chunk.asleepSince[slot % kChunk];
        if (since == 0) return 0;
        const bool ahead = stepping_ && chunk.orderIndex[slot % kChunk] > at_;
        return static_cast<int32_t>(passes_ - since - (ahead ? 1u : 0u));
    }
    void Rouse(Chunk& chunk, uint32_t slot);
    /// Forgets that the slot sleeps, by the state it sleeps in.
    void CountAwake(Chunk& chunk, uint32_t slot);
    bool SleepMigrant(Chunk& chunk, uint32_t slot, size_t at, engine::NavAgentSystem& navAgents, float now);
    /// Wakes the slot's person if it sleeps in `state` (a stale slot or another state: nothing).
    void WakeIfAsleep(uint32_t slot, PersonState state);
    void WakeMigrants();
    void SetAlarm(Chunk& chunk, uint32_t slot, float wakeAt);
    void RingAlarms(float now);
    static void OnAgentWatch(void* self, uint32_t slot);
    void CheckSleepers(const engine::NavAgentSystem* navAgents, float now) const;
    void CompactOrder();
    void Prefetch(size_t at, int32_t loadFactor) const;
    void PrefetchPointed(size_t at) const;
    /// Whether the person `link` names is alive and names the person in `slot` as its partner.
    bool LinkedBack(PersonLink link, uint32_t slot) const {
        if (!Alive(link)) return false;
        const PersonLink back = chunks_[link.slot_ / kChunk]->hot[link.slot_ % kChunk].partner;
        return back.slot_ == slot && back.life_ == lives_[slot];
    }
    const engine::Transform* TransformIn(uint32_t slot) const { return chunks_[slot / kChunk]->transforms[slot % kChunk]; }
    uint64_t MovedAt(uint32_t slot) const { return chunks_[slot / kChunk]->movedAt[slot % kChunk]; }
    bool QuietDate(const Chunk& chunk, uint32_t slot, const PersonHot& r) const;
    /// What a running mating's frame has to do: nothing, move the hearts to `mid`, or the whole step.
    enum class MatingWork : uint8_t { None, Hearts, Step };
    MatingWork MatingFrame(const Chunk& chunk, uint32_t slot, const PersonHot& r, float now, engine::Vec3& mid) const;

    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> order_;  // slots in the order their people were made; kNone for a removed one
    std::vector<uint8_t> awake_;   // beside order_: the record may have work
    std::vector<uint32_t> lives_;  // per slot: bumped when its person is removed, so that old links read empty
    bool orderHoles_ = false;
    bool livesEnded_ = false;  // a person was removed since the current or last pass began
    bool stepping_ = false;
    uint32_t highWater_ = 0;
    uint32_t passes_ = 0;    // passes run so far (the running one included)
    size_t at_ = 0;          // the order index the running pass is at
    uint32_t sleeping_ = 0;  // people asleep through their mating
    uint32_t sleepingMigrants_ = 0;
    std::vector<Alarm> alarms_;  // a min-heap by time; an alarm of a migrant that woke already rings idle
    size_t count_ = 0;
    const GameConfig* config_ = nullptr;
    GameplayService* gameplay_ = nullptr;
    const GameStateService* gameState_ = nullptr;
    uint64_t navSerial_ = 0;  // the navigation the records' agent ids were read under
    // How many people registered in each of the last 30 passes, by frame % 30: which passes ask ahead.
    std::array<uint32_t, 30> registrationsAt_{};
    engine::LoopBinding binding_;

    PeopleSystem();
};

inline Human* PersonLink::Get() const {
    return slot_ == kEmpty ? nullptr : PeopleSystem::Instance().Resolve(*this);
}

}  // namespace game
