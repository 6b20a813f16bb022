#include "population/people_system.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <stdexcept>

#include "economy/game_config.h"
#include "economy/game_state_service.h"
#include "economy/gameplay_service.h"
#include "engine/core/engine_loop.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation.h"
#include "population/human.h"

namespace game {

using engine::Time;
using engine::Vec3;

namespace {
// How many records ahead the pass asks for what a record's frame will read, and how many ahead it asks
// for what those reads point to (a partner's transform, found through the transforms table).
constexpr size_t kPrefetchAhead = 8;
constexpr size_t kPrefetchPointed = 4;
// From how many registrations a pass is expected to hold it asks ahead at all.
constexpr uint32_t kAskAheadRegistrations = 256;
// How long before its trip's timeout a sleeping migrant wakes to make the exact test itself: far more
// than the rounding of game times, so that no timeout is seen late.
constexpr float kAlarmMargin = 0.5f;

float MigrantWakeAt(const PersonRecord& rec) {
    return rec.migrationStart + Human::kMigrationTimeout - kAlarmMargin;
}
}  // namespace

PeopleSystem::PeopleSystem()
    : binding_(
          engine::LoopPhase::Simulation, [this] { Step(); }, nullptr) {}

PersonLink::PersonLink(const Human* human) {
    if (human) *this = PeopleSystem::Instance().LinkTo(human->rec_->slot);
}

PersonRecord& PeopleSystem::Add(Human& human) {
    binding_.Ensure();
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = highWater_++;
        if (slot / kChunk >= chunks_.size()) {
            chunks_.push_back(std::make_unique<Chunk>());
            // One alarm waits per slot (twice the room, for a loop that starts game time again).
            alarms_.reserve(chunks_.size() * kChunk * 2);
        }
        lives_.push_back(1);
    }
    Chunk& chunk = *chunks_[slot / kChunk];
    chunk.hot[slot % kChunk] = PersonHot{};
    chunk.records[slot % kChunk] = PersonRecord{};
    chunk.records[slot % kChunk].slot = slot;
    chunk.humans[slot % kChunk] = &human;
    chunk.transforms[slot % kChunk] = nullptr;
    chunk.agents[slot % kChunk] = nullptr;
    chunk.asleepSince[slot % kChunk] = 0;
    // alarmAt stays: an alarm of the slot may still wait, and rings for whoever sleeps there then.
    if (orderHoles_ && !stepping_) CompactOrder();
    chunk.orderIndex[slot % kChunk] = static_cast<uint32_t>(order_.size());
    order_.push_back(slot);
    awake_.push_back(1);
    ++count_;
    return chunk.records[slot % kChunk];
}

void PeopleSystem::Remove(PersonRecord& record) {
    const uint32_t slot = record.slot;
    Chunk& chunk = *chunks_[slot / kChunk];
    if (&chunk.records[slot % kChunk] != &record || !chunk.humans[slot % kChunk]) return;
    chunk.humans[slot % kChunk] = nullptr;
    // The component goes before its object's transform: the transform is still there.
    if (engine::Transform* t = chunk.transforms[slot % kChunk]) t->WatchPosition(nullptr);
    chunk.transforms[slot % kChunk] = nullptr;
    chunk.agents[slot % kChunk] = nullptr;
    if (chunk.asleepSince[slot % kChunk]) CountAwake(chunk, slot);
    order_[chunk.orderIndex[slot % kChunk]] = kNone;
    awake_[chunk.orderIndex[slot % kChunk]] = 0;
    orderHoles_ = true;
    livesEnded_ = true;
    // A sleeper's partner may be the one that went: each looks at its partner's life once more.
    if (sleeping_) WakeSleepers();
    // Links to the person that was here read empty from now on.
    if (++lives_[slot] == 0) lives_[slot] = 1;
    chunk.hot[slot % kChunk] = PersonHot{};
    record = PersonRecord{};
    record.slot = slot;
    free_.push_back(slot);
    --count_;
}

void PeopleSystem::SetParts(const PersonRecord& record, engine::Transform* transform, engine::NavMeshAgent* agent) {
    Chunk& chunk = *chunks_[record.slot / kChunk];
    if (engine::Transform* old = chunk.transforms[record.slot % kChunk]; old && old != transform)
        old->WatchPosition(nullptr);
    chunk.transforms[record.slot % kChunk] = transform;
    if (transform) transform->WatchPosition(&chunk.movedAt[record.slot % kChunk]);
    chunk.agents[record.slot % kChunk] = agent;
}

void PeopleSystem::Prefetch(size_t at, int32_t loadFactor) const {
    // The hot parts stream in by themselves; a few people ahead, ask for what a person's frame will visit
    // beyond its hot part, as the state seen now tells (a hint: earlier people may still change it).
    if (at + kPrefetchAhead >= order_.size() || !awake_[at + kPrefetchAhead]) return;
    const uint32_t slot = order_[at + kPrefetchAhead];
    if (slot == kNone) return;
    const Chunk& chunk = *chunks_[slot / kChunk];
    const PersonHot& r = chunk.hot[slot % kChunk];
    if (!r.updating) {
        if (r.timers) __builtin_prefetch(&chunk.records[slot % kChunk]);
        return;
    }
    const auto human = [&] {
        const char* h = reinterpret_cast<const char*>(chunk.humans[slot % kChunk]);
        __builtin_prefetch(h);
        __builtin_prefetch(h + 64);
    };
    const auto where = [&] {
        if (const char* t = reinterpret_cast<const char*>(chunk.transforms[slot % kChunk])) {
            __builtin_prefetch(t);
            __builtin_prefetch(t + 64);
        }
    };
    const auto partner = [&] {
        const uint32_t p = r.partner.slot_;
        if (p >= lives_.size()) return;
        __builtin_prefetch(&lives_[p]);
        const Chunk& theirs = *chunks_[p / kChunk];
        __builtin_prefetch(&theirs.hot[p % kChunk]);
        __builtin_prefetch(&theirs.transforms[p % kChunk]);
    };
    switch (r.state) {
        case PersonState::Idle:
            if (loadFactor * ((r.tick + 1) % Human::kRegisterEveryFrames) == 0) {
                // A registration reads where the person stands and the grid slot its record names (the
                // records of people made together lie together, so this one has mostly come already).
                where();
                if (const void* s = Human::Grid().SlotAddress(chunk.records[slot % kChunk])) __builtin_prefetch(s);
            } else if (!r.standing && loadFactor >= 3 && (r.tick + 1) % loadFactor == 0) {
                // A look at the walk reads the agent.
                if (const engine::NavMeshAgent* a = chunk.agents[slot % kChunk]) a->Prefetch();
            }
            break;
        case PersonState::Migrating:
            // A migrant's arrival reads when it left and its agent's id, in its record.
            __builtin_prefetch(&chunk.records[slot % kChunk]);
            break;
        case PersonState::Dating: {
            // A date reads its partner's part and, for the one who starts the mating, where both stand;
            // the Human only when the walk is re-planned.
            const bool replan = (r.tick + 1) % Human::kDatingRefreshFrames == 0;
            if (replan) human();
            partner();
            if (replan || r.StartsMating()) where();
            break;
        }
        case PersonState::Mating:
            // The one who started the mating reads both transforms and its record; the other nothing
            // beyond its hot part unless a life ended.
            if (r.timers & PersonRecord::kMating) {
                partner();
                where();
            }
            break;
        case PersonState::UnInit:
        case PersonState::Dead:
            break;
    }
    if (r.timers) __builtin_prefetch(&chunk.records[slot % kChunk]);
}

void PeopleSystem::PrefetchPointed(size_t at) const {
    // The partner's entry of the transforms table was asked for kPrefetchAhead people ago: now its
    // transform, for the frames that measure the couple.
    if (at + kPrefetchPointed >= order_.size() || !awake_[at + kPrefetchPointed]) return;
    const uint32_t slot = order_[at + kPrefetchPointed];
    if (slot == kNone) return;
    const PersonHot& r = chunks_[slot / kChunk]->hot[slot % kChunk];
    const bool measures = (r.state == PersonState::Dating && r.StartsMating()) ||
                          (r.state == PersonState::Mating && (r.timers & PersonRecord::kMating));
    if (!r.updating || !measures || r.partner.slot_ >= highWater_) return;
    if (const char* t = reinterpret_cast<const char*>(TransformIn(r.partner.slot_))) {
        __builtin_prefetch(t);
        __builtin_prefetch(t + 64);
    }
}

void PeopleSystem::Wake(const PersonRecord& record) {
    const uint32_t slot = record.slot;
    Chunk& chunk = *chunks_[slot / kChunk];
    if (chunk.asleepSince[slot % kChunk]) Rouse(chunk, slot);
    const uint32_t at = chunk.orderIndex[slot % kChunk];
    if (at < awake_.size()) awake_[at] = 1;
}

void PeopleSystem::Rouse(Chunk& chunk, uint32_t slot) {
    chunk.hot[slot % kChunk].tick += SkippedPasses(chunk, slot);
    CountAwake(chunk, slot);
}

void PeopleSystem::CountAwake(Chunk& chunk, uint32_t slot) {
    // A sleeper's state is the one it fell asleep in: every write to it comes after a Wake.
    if (chunk.hot[slot % kChunk].state == PersonState::Migrating)
        --sleepingMigrants_;
    else
        --sleeping_;
    chunk.asleepSince[slot % kChunk] = 0;
}

int32_t PeopleSystem::TickOf(const PersonRecord& record) const {
    const Chunk& chunk = *chunks_[record.slot / kChunk];
    return chunk.hot[record.slot % kChunk].tick + SkippedPasses(chunk, record.slot);
}

void PeopleSystem::WakeSleepers() {
    for (uint32_t slot = 0; slot < highWater_ && sleeping_; ++slot) WakeIfAsleep(slot, PersonState::Mating);
}

bool PeopleSystem::SleepMigrant(Chunk& chunk, uint32_t slot, size_t at, engine::NavAgentSystem& navAgents,
                                float now) {
    // Until the agent's distance falls below the arrival (the navigation tells: a watch) or the trip
    // nears its timeout (an alarm), the migrant's frames only count. Close to the timeout it stays awake.
    const PersonRecord& rec = chunk.records[slot % kChunk];
    const float wakeAt = MigrantWakeAt(rec);
    if (!(now < wakeAt) || !navAgents.Watch(rec.agentId, Human::kMigrationArrival, slot)) return false;
    SetAlarm(chunk, slot, wakeAt);
    awake_[at] = 0;
    chunk.asleepSince[slot % kChunk] = passes_;
    ++sleepingMigrants_;
    return true;
}

void PeopleSystem::SetAlarm(Chunk& chunk, uint32_t slot, float wakeAt) {
    // One alarm waits per slot: an earlier one rings first and sets this trip's then. (A later one can
    // wait only when game time started again, with a new loop: then this one goes in beside it.)
    float& waiting = chunk.alarmAt[slot % kChunk];
    if (waiting != 0 && waiting <= wakeAt) return;
    alarms_.push_back({wakeAt, slot});
    std::push_heap(alarms_.begin(), alarms_.end(), std::greater<>{});
    waiting = wakeAt;
}

void PeopleSystem::WakeIfAsleep(uint32_t slot, PersonState state) {
    if (slot >= highWater_) return;
    Chunk& chunk = *chunks_[slot / kChunk];
    if (!chunk.asleepSince[slot % kChunk] || chunk.hot[slot % kChunk].state != state) return;
    Rouse(chunk, slot);
    awake_[chunk.orderIndex[slot % kChunk]] = 1;
}

void PeopleSystem::WakeMigrants() {
    for (uint32_t slot = 0; slot < highWater_ && sleepingMigrants_; ++slot)
        WakeIfAsleep(slot, PersonState::Migrating);
}

void PeopleSystem::OnAgentWatch(void* self, uint32_t slot) {
    // A watch may outlive its trip (a stale tag): waking one who is not a sleeping migrant does nothing.
    static_cast<PeopleSystem*>(self)->WakeIfAsleep(slot, PersonState::Migrating);
}

void PeopleSystem::RingAlarms(float now) {
    while (!alarms_.empty() && alarms_.front().at <= now) {
        std::pop_heap(alarms_.begin(), alarms_.end(), std::greater<>{});
        const Alarm alarm = alarms_.back();
        alarms_.pop_back();
        Chunk& chunk = *chunks_[alarm.slot / kChunk];
        const uint32_t s = alarm.slot % kChunk;
        if (chunk.alarmAt[s] != alarm.at) continue;  // an earlier one took its place
        chunk.alarmAt[s] = 0;
        if (!chunk.asleepSince[s] || chunk.hot[s].state != PersonState::Migrating) continue;
        // Set in an earlier trip (or by an earlier person of the slot), it sets the running trip's.
        const float wakeAt = MigrantWakeAt(chunk.records[s]);
        if (wakeAt <= now)
            WakeIfAsleep(alarm.slot, PersonState::Migrating);
        else
            SetAlarm(chunk, alarm.slot, wakeAt);
    }
}

void PeopleSystem::CheckSleepers(const engine::NavAgentSystem* navAgents, float now) const {
    // Debug builds: a sleeper whose part changed without a Wake would miss frames that do something.
    uint32_t maters = 0, migrants = 0;
    for (uint32_t slot = 0; slot < highWater_; ++slot) {
        const Chunk& chunk = *chunks_[slot / kChunk];
        if (!chunk.asleepSince[slot % kChunk]) continue;
        const PersonHot& r = chunk.hot[slot % kChunk];
        const PersonRecord& rec = chunk.records[slot % kChunk];
        bool sound =
            chunk.humans[slot % kChunk] && r.updating && !r.timers && !awake_[chunk.orderIndex[slot % kChunk]];
        if (r.state == PersonState::Mating) {
            ++maters;
            sound = sound && r.partner.slot_ != PersonLink::kEmpty && Human::loadFactor > 2;
        } else {
            ++migrants;
            // Its watch still set means no distance below the arrival was written since it fell asleep;
            // an alarm of its slot waits, to ring no later than its trip's.
            const float waiting = chunk.alarmAt[slot % kChunk], wakeAt = MigrantWakeAt(rec);
            sound = sound && r.state == PersonState::Migrating && navAgents &&
                    navAgents->WatchMark(rec.agentId) == Human::kMigrationArrival && now < wakeAt &&
                    waiting != 0 && waiting <= wakeAt;
        }
        if (!sound) throw std::logic_error("PeopleSystem: a sleeping person changed without waking");
    }
    if (maters != sleeping_ || migrants != sleepingMigrants_)
        throw std::logic_error("PeopleSystem: the count of sleepers is off");
}

void PeopleSystem::CompactOrder() {
    size_t w = 0;
    for (uint32_t slot : order_) {
        if (slot == kNone) continue;
        const uint32_t from = chunks_[slot / kChunk]->orderIndex[slot % kChunk];
        chunks_[slot / kChunk]->orderIndex[slot % kChunk] = static_cast<uint32_t>(w);
        awake_[w] = awake_[from];
        order_[w++] = slot;
    }
    order_.resize(w);
    awake_.resize(w);
    orderHoles_ = false;
}

size_t PeopleSystem::AliveCount() const {
    size_t alive = 0;
    for (uint32_t slot = 0; slot < highWater_; ++slot) {
        const Chunk& chunk = *chunks_[slot / kChunk];
        const PersonState s = chunk.hot[slot % kChunk].state;
        alive += chunk.humans[slot % kChunk] && s != PersonState::Dead && s != PersonState::UnInit;
    }
    return alive;
}

size_t PeopleSystem::BytesReserved() const {
    return chunks_.size() * sizeof(Chunk) + (free_.capacity() + lives_.capacity()) * sizeof(uint32_t);
}

void PeopleSystem::SetTuning(const GameConfig* config, GameplayService* gameplay, const GameStateService* gameState) {
    config_ = config;
    gameplay_ = gameplay;
    gameState_ = gameState;
}

bool PeopleSystem::QuietDate(const Chunk& chunk, uint32_t slot, const PersonHot& r) const {
    // A date's frame does nothing while the partner still dates this person, no re-plan of the walk is
    // due and the two are not yet close enough for this person to start the mating.
    if (r.tick % Human::kDatingRefreshFrames == 0 || !LinkedBack(r.partner, slot)) return false;
    if (!r.StartsMating()) return true;
    const engine::Transform* me = chunk.transforms[slot % kChunk];
    const engine::Transform* there = TransformIn(r.partner.slot_);
    return me && there && Vec3::Distance(me->position(), there->position()) >= Human::kMatingDistance;
}

PeopleSystem::MatingWork PeopleSystem::MatingFrame(const Chunk& chunk, uint32_t slot, const PersonHot& r, float now,
                                                   Vec3& mid) const {
    // While the partner stays in it, the game plays on and the mating is not over, a mating's step only
    // hangs the hearts at the couple's midpoint, which is told here from the two transforms.
    const PersonRecord& rec = chunk.records[slot % kChunk];
    if (TimerDue(rec.mateStart, rec.mateDuration, now) || !Alive(r.partner)) return MatingWork::Step;
    if (!r.pregnant && !LinkedBack(r.partner, slot)) return MatingWork::Step;
    if (!gameState_ || gameState_->current() != GameState::Game) return MatingWork::Step;
    const engine::Transform* me = chunk.transforms[slot % kChunk];
    if (!me) return MatingWork::Step;
    const bool withFather = Alive(rec.mateFather);
    const engine::Transform* father = withFather ? TransformIn(rec.mateFather.slot_) : me;
    if (!father) return MatingWork::Step;
    // Neither moved since the midpoint was read (nor did the father's life end: a link does not come
    // back, so a father alive now was alive then): the hearts hang there already.
    if (withFather && chunk.movedAt[slot % kChunk] <= rec.heartsSeen && MovedAt(rec.mateFather.slot_) <= rec.heartsSeen)
        return MatingWork::None;
    mid = (me->position() + father->position()) * 0.5f;
    return mid.x == rec.heartsX && mid.z == rec.heartsZ ? MatingWork::None : MatingWork::Hearts;
}

void PeopleSystem::Step() {
    if (count_ == 0 || !config_ || !gameplay_) return;
    // A small crowd's mating bounces every frame.
    if (sleeping_ && Human::loadFactor <= 2) WakeSleepers();
    engine::Navigation* navigation = engine::Navigation::Current();
    engine::NavAgentSystem* navAgents = navigation ? &navigation->agents() : nullptr;
    const float now = Time::time();
    if (sleepingMigrants_) {
        // Another navigation, or a changed surface that a migrant's own read would have taken in first.
        if (!navAgents || navigation->serial() != navSerial_ || navAgents->SurfacePending())
            WakeMigrants();
        else
            RingAlarms(now);
    }
    if (++passes_ == 0) passes_ = 1;  // 0 marks the awake (after 2^32 passes, over two years at 60 Hz)
    const int32_t frame = Time::frameCount();
    const float dt = Time::deltaTime();
    const int32_t mature = config_->matureAge;
    const float dateAfter = 2 * gameplay_->MatingDuration();
    // People born in this pass wait for the next frame, as components added during Update do; people
    // removed in it leave holes until it ends.
    stepping_ = true;
    struct EndPass {
        PeopleSystem& s;
        ~EndPass() {
            s.stepping_ = false;
            if (s.orderHoles_) s.CompactOrder();
        }
    } endPass{*this};
    if (navigation && navigation->serial() != navSerial_) {
        // Ids read under another navigation could name other agents of this one.
        for (auto& chunk : chunks_)
            for (PersonRecord& rec : chunk->records) rec.agentId = {};
        navSerial_ = navigation->serial();
        navAgents->SetWatcher(&PeopleSystem::OnAgentWatch, this);
    }
    const bool livesEndedBefore = livesEnded_;
    livesEnded_ = false;
    const size_t end = order_.size();
    // The look ahead is a hint: the load factor as the pass began serves it (births may raise it). Only
    // the passes with many registrations ask ahead: people keep the phase of their registrations, so the
    // pass 30 frames before tells how many this one holds. In the other passes the look-ahead cost more
    // than it saved: what it asks for depends on each person's state, as good as random from one person
    // to the next, and the pass often runs after code (the renderer, another system) that took the
    // branch predictors' memory of it.
    const int32_t hintLoadFactor = Human::loadFactor;
    static_assert(std::tuple_size_v<decltype(registrationsAt_)> == Human::kRegisterEveryFrames);
    uint32_t& registrations = registrationsAt_[static_cast<uint32_t>(frame) % Human::kRegisterEveryFrames];
    const bool askAhead = registrations >= kAskAheadRegistrations;
    registrations = 0;
    for (size_t i = 0; i < end; ++i) {
        if (askAhead) {
            Prefetch(i, hintLoadFactor);
            PrefetchPointed(i);
        }
        if (!awake_[i]) continue;
        const uint32_t slot = order_[i];
        if (slot == kNone) continue;
        at_ = i;
        Chunk& chunk = *chunks_[slot / kChunk];
        // Read only when the person is called: most frames need nothing of the Human (a slot in the
        // order always has one; Remove takes both away together).
        const auto human = [&chunk, slot] { return chunk.humans[slot % kChunk]; };
        PersonHot& r = chunk.hot[slot % kChunk];
        try {
            if (r.updating) {
                ++r.tick;
                const int32_t loadFactor = Human::loadFactor;
                switch (r.state) {
                    case PersonState::Idle:
                        r.idleTime += dt;
                        if (loadFactor * (r.tick % Human::kRegisterEveryFrames) == 0) {
                            ++registrations;
                            // From the transform and the record the pass holds; the Human only to migrate.
                            if (const engine::Transform* where = chunk.transforms[slot % kChunk]) {
                                const Migration m =
                                    Human::Grid().UpdatePopulation(*human(), *where, chunk.records[slot % kChunk]);
                                if (m.migrate) human()->StartMigration(m.target);
                            } else {
                                human()->Register();
                            }
                            if (r.state != PersonState::Idle) break;
                        }
                        // The rest ends as a routine of its length would: seen from the frame after it is over.
                        if (r.standing && now - dt - r.standStart >= r.standDuration) r.standing = false;
                        // Most idle people rest: told from their flag before the dearer tick test.
                        if (!r.standing && loadFactor >= 3 && r.tick % loadFactor == 0) {
                            // Most looks find the person still walking: told from its agent, without the Human.
                            const engine::NavMeshAgent* agent = chunk.agents[slot % kChunk];
                            if (!agent ||
                                (agent->enabled() &&
                                 (agent->remainingDistance() < Human::kWalkArrival ||
                                  Time::timeAsDouble() - chunk.records[slot % kChunk].lastPathTime >
                                      config_->pathingFailDuration)))
                                human()->DecideWalk();
                        }
                        if (Human::datingEnabled && r.age >= mature && (Human::totalPopulation < 5 || r.idleTime > dateAfter))
                            r.state = PersonState::Dating;
                        break;
                    case PersonState::Migrating: {
                        // A migrant's frame is one test, made here from the record and the navigation
                        // without the Human or, while the id it keeps holds, the agent component.
                        PersonRecord& rec = chunk.records[slot % kChunk];
                        float remaining;
                        if (navAgents && navAgents->Live(rec.agentId)) {
                            remaining = navAgents->RemainingDistance(rec.agentId);
                        } else if (engine::NavMeshAgent* agent = chunk.agents[slot % kChunk]) {
                            remaining = agent->remainingDistance();
                            rec.agentId = agent->id();
                        } else {
                            human()->UpdateMigrating();
                            break;
                        }
                        if (remaining < Human::kMigrationArrival || now - rec.migrationStart > Human::kMigrationTimeout)
                            human()->BackToIdle();
                        else if (!r.timers && navAgents)
                            SleepMigrant(chunk, slot, i, *navAgents, now);
                        break;
                    }
                    case PersonState::Dating:
                        if (!QuietDate(chunk, slot, r)) human()->UpdateDating();
                        break;
                    case PersonState::Mating:
                        // Only a small crowd bounces while mating; a large one just checks its partner, from
                        // the system's table of lives rather than the person, and only when some life
                        // ended since the last pass began or the person missed passes (a link empties only
                        // then, or when reset).
                        if (loadFactor <= 2 && !r.pregnant) {
                            human()->UpdateMating();
                        } else if (r.partner.slot_ == PersonLink::kEmpty ||
                                   ((livesEndedBefore || livesEnded_ || r.resumed) && !Alive(r.partner))) {
                            human()->BackToIdle();
                        } else if (loadFactor > 2 && !r.timers) {
                            // Left mating with a partner who went on (or a mother waiting for her bubble's
                            // pop): until a life ends, the crowd shrinks or something writes its part (each
                            // wakes it), its frames only count. It sleeps, and they are counted when it wakes.
                            awake_[i] = 0;
                            chunk.asleepSince[slot % kChunk] = passes_;
                            ++sleeping_;
                        }
                        r.resumed = false;
                        break;
                    case PersonState::UnInit:
                    case PersonState::Dead:
                        break;
                }
            }
            if (r.timers) {
                const PersonRecord& rec = chunk.records[slot % kChunk];
                // A childhood or a pregnancy that is not over yet needs nothing of the Human, nor does a
                // mating that is only running on.
                const uint8_t objectTimers = r.timers & static_cast<uint8_t>(~PersonRecord::kPlainTimers);
                const bool due = ((r.timers & PersonRecord::kGrow) && TimerDue(rec.growStart, rec.growDuration, now)) ||
                                 ((r.timers & PersonRecord::kBirth) && TimerDue(rec.birthStart, rec.birthDuration, now));
                if (rec.timerFrame != frame) {
                    if (due || (objectTimers && objectTimers != PersonRecord::kMating)) {
                        human()->StepTimers(now);
                    } else if (objectTimers) {
                        Vec3 mid;
                        const MatingWork work = MatingFrame(chunk, slot, r, now, mid);
                        if (work == MatingWork::Step)
                            human()->StepTimers(now);
                        else if (work == MatingWork::Hearts)
                            human()->MoveMatingHearts(mid);
                    }
                }
            }
            // Nothing runs and nothing is timed: asleep until Wake (an enabled component, a new timer).
            if (!r.updating && !r.timers) awake_[i] = 0;
        } catch (const std::exception& e) {
            engine::EngineLoop::LogCallbackException(human(), "Update", e.what());
        } catch (...) {
            engine::EngineLoop::LogCallbackException(human(), "Update", "unknown exception");
        }
    }
#ifndef NDEBUG
    CheckSleepers(navAgents, now);
#endif
}

}  // namespace game
