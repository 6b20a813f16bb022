#pragma once
// The per-frame state of every person, kept apart from the Human components in chunks of records that
// one pass walks in the order the people were made (as the components' Update would), right after the
// components' Update. The pass decides most frames of a
// standing or wandering person from its record alone (about one cache line); it calls into the Human
// only when something happens: a registration, a walk, a date, the end of a mating or of a pregnancy.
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
#include "engine/reactive/loop_binding.h"
#include "population/sex.h"

namespace engine {
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace game {

class GameplayService;
class Human;
struct GameConfig;

/// Where a person is in its life.
enum class PersonState : int32_t { UnInit = 0, Idle = 1, Migrating = 2, Dating = 3, Mating = 4, Dead = 5 };

/// The hot record of one person: everything its per-frame step reads and writes.
struct PersonRecord {
    // Timers, as bits of `timers`.
    enum Timer : uint8_t {
        kFirstFrame = 1,  ///< the frame after Init: register, go Idle, grow
        kGrow = 2,        ///< one year of childhood
        kMating = 4,      ///< the mating the person started (woman or gay partner)
        kSpell = 8,       ///< the second before a magic pregnancy
        kBirth = 16,      ///< the pregnancy
    };
    /// Timers that live with the person's object: its deactivation drops them, as it stops routines.
    static constexpr uint8_t kObjectTimers = kFirstFrame | kGrow | kMating | kSpell;

    PersonState state = PersonState::UnInit;
    uint32_t slot = 0;  // where the record lives in its system
    int32_t tick = -1;
    engine::Ref<Human> partner;
    float idleTime = 0;
    float standStart = 0;  // the rest ends standDuration s of game time after standStart
    float standDuration = 0;
    float migrationStart = 0;
    double lastPathTime = 0;
    int32_t cellX = -1, cellY = 0, cellI = 0;
    int32_t age = 0;
    Sex sex = Sex::Unassigned;
    bool updating = false;  // enabled, active and not being destroyed: the state machine runs
    bool standing = false;
    bool pregnant = false;
    bool gay = false;
    bool magicSpell = false;  // the second before a magic pregnancy starts
    bool dying = false;
    uint8_t timers = 0;
    int32_t timerFrame = 0;  // frame in which the latest timer started: none is checked in it
    float growStart = 0, growDuration = 0;
    float mateStart = 0, mateDuration = 0;
    float spellStart = 0;
    float birthStart = 0, birthDuration = 0;
};

/// Every person's hot record, in slot order, and the one pass that steps them.
class PeopleSystem {
public:
    static constexpr uint32_t kChunk = 1024;

    /// The process's system (people of every scene; a person's slot lives as long as its component).
    static PeopleSystem& Instance();

    /// A clean record for `human`, stable in memory until Remove.
    PersonRecord& Add(Human& human);
    void Remove(PersonRecord& record);
    /// Records in use.
    size_t Count() const { return count_; }
    /// People living a life now (neither dead nor waiting for their first).
    size_t AliveCount() const;
    /// Bytes of the records and the slot tables, for the benchmarks.
    size_t BytesReserved() const;

    /// The tuning the pass reads for every person (the latest constructed person's services).
    void SetTuning(const GameConfig* config, GameplayService* gameplay);

    /// One frame of every person. Runs in the loop's Simulation phase.
    void Step();
    /// The person's transform and agent (found when it is constructed), so that the pass reads a
    /// migrant's remaining distance and warms a registrant's transform without visiting the Human.
    void SetParts(const PersonRecord& record, const engine::Transform* transform, engine::NavMeshAgent* agent);
    /// The record may have work again (its state machine runs, or a timer started): the pass looks at it
    /// until it has none. Records with none (pooled people) cost the pass one byte each.
    void Wake(const PersonRecord& record);

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    struct Chunk {
        std::array<PersonRecord, kChunk> records;
        std::array<Human*, kChunk> humans{};
        std::array<const engine::Transform*, kChunk> transforms{};
        std::array<engine::NavMeshAgent*, kChunk> agents{};
        std::array<uint32_t, kChunk> orderIndex{};  // where the slot stands in order_
    };
    void CompactOrder();
    void Prefetch(size_t at, int32_t loadFactor) const;

    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> order_;  // slots in the order their people were made; kNone for a removed one
    std::vector<uint8_t> awake_;   // beside order_: the record may have work
    bool orderHoles_ = false;
    bool stepping_ = false;
    uint32_t highWater_ = 0;
    size_t count_ = 0;
    const GameConfig* config_ = nullptr;
    GameplayService* gameplay_ = nullptr;
    engine::LoopBinding binding_;

    PeopleSystem();
};

}  // namespace game
