// A frame of the game's simulation with thousands of people alive on the real "fr" level: every
// person's state machine, the grid, the routines and tweens, and the navigation step, single thread.
// The people are the saved population of a settled area re-created as the game does at start-up
// (Human::ReloadSpawning; beyond the area's places the rest arrive as newcomers that migrate), then left
// to live for 60 s of game time before frames are measured. Beside our frame, in the same run, one plain
// dtCrowd holds every person's agent and receives the same path requests (the baseline). Heap allocations per frame are counted by a replaced operator new.
// Run: population_bench [--benchmark_filter=...].

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "baseline_crowd.h"
#include "content/hazard_prefabs.h"
#include "content/person_prefab.h"
#include "counting_new.h"
#include "engine/core/game_object.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "events/hazard_stats.h"
#include "events/hero_field.h"
#include "events/infection.h"
#include "events/speedup_area.h"
#include "population/human.h"
#include "population/people_system.h"
#include "population/poppable_bubble.h"
#include "settled_france.h"
#include "ui/bonus_button.h"

namespace {

using namespace game;
using bench::kDt;
using engine::Vec3;

// 60 s of game time: registrations, migrations and first matings settle (the baseline crowd joins after).
constexpr int kWarmUpFrames = 3600;
constexpr int kMeasuredFrames = 600;

/// The baseline crowd holding every founding person's agent, fed the same path requests as our agents.
class MirrorCrowd {
public:
    MirrorCrowd(const engine::NavMeshData& data, const std::vector<engine::NavMeshAgent*>& agents)
        : agents_(agents), baseline_(data, static_cast<int>(agents.size())) {
        for (engine::NavMeshAgent* a : agents) {
            const Vec3 p = a->transform().position();
            baseline_.AddPerson(&p.x);
            destinations_.push_back(a->destination());
        }
    }

    /// Passes on the destinations our agents were given this frame (not timed).
    void Follow() {
        dtCrowd& crowd = baseline_.crowd();
        const dtNavMeshQuery* query = crowd.getNavMeshQuery();
        const dtQueryFilter* filter = crowd.getFilter(0);
        const float ext[3] = {2, 10, 2};
        for (size_t i = 0; i < agents_.size(); ++i) {
            const Vec3 d = agents_[i]->destination();
            if (d == destinations_[i]) continue;
            destinations_[i] = d;
            dtPolyRef ref = 0;
            float pt[3];
            query->findNearestPoly(&d.x, ext, filter, &ref, pt);
            if (ref) crowd.requestMoveTarget(static_cast<int>(i), ref, pt);
        }
    }
    void Update(float dt) { baseline_.crowd().update(dt, nullptr); }

private:
    const std::vector<engine::NavMeshAgent*>& agents_;
    bench::BaselineCrowd baseline_;
    std::vector<Vec3> destinations_;
};

engine::Prefab Bubble(const std::string& name) {
    return engine::Prefab(name, [name](engine::Scene& scene, engine::Transform* parent) {
        engine::GameObject* b = scene.CreateGameObject(name, parent);
        b->AddComponent<PoppableBubble>();
        return b;
    });
}

/// Bubbles without a look: the simulation's cost only.
PersonEffectTemplates PlainEffects() {
    PersonEffectTemplates effects;
    effects.heartParticles = MakeHeartParticlesPrefab();
    effects.coin = MakeCoinPrefab();
    effects.birthBubble = Bubble("BirthBubble");
    effects.moneyBubble = Bubble("MoneyBubble");
    return effects;
}

/// The settled area, timed frame by frame, with the baseline crowd beside it once started.
class Scene {
public:
    Scene(int people, bool dating) : area_(people, dating, PlainEffects(), "population_bench") {
        area_.MakeOnePerson([this](bool before) {
            if (before) {
                allocations0_ = bench::g_allocations;
                bytes0_ = bench::g_allocatedBytes;
                return;
            }
            blocksPerPerson = static_cast<double>(bench::g_allocations - allocations0_);
            bytesPerPerson = static_cast<double>(bench::g_allocatedBytes - bytes0_);
        });
        for (Human* h : area_.People()) agents_.push_back(h->agent());
        // Times the navigation step inside the frame: one callback before the Navigation's, one after.
        engine::EngineLoop& loop = area_.loop();
        // The people's pass runs in the Simulation phase before this callback, registered after it.
        loop.AddPhaseCallback(engine::LoopPhase::Simulation, [this] { peopleEnd_ = Clock::now(); });
        loop.AddPhaseCallback(engine::LoopPhase::Tweens, [this] { navStart_ = Clock::now(); });
        loop.AddPhaseCallback(engine::LoopPhase::Navigation, [this] { navEnd_ = Clock::now(); });
    }

    /// One frame of the game; the mirror crowd follows, outside the timing of our frame.
    struct Frame {
        double ms, peopleMs, navMs, crowdMs;
        size_t allocations;
    };
    /// Puts every founding person's agent into one plain dtCrowd where it stands now; from here on each
    /// Step also steps that crowd with the same destinations.
    void StartBaseline() { crowd_ = std::make_unique<MirrorCrowd>(bench::FranceNavMesh(), agents_); }

    /// Heap blocks and bytes one person object asks for when it is made (its record excluded).
    double blocksPerPerson = 0, bytesPerPerson = 0;

    Frame Step() {
        const size_t before = bench::g_allocations;
        const auto t0 = Clock::now();
        area_.loop().Step(kDt);
        const auto t1 = Clock::now();
        const size_t allocations = bench::g_allocations - before;
        Clock::time_point c0{}, c1{};
        if (crowd_) {
            crowd_->Follow();
            c0 = Clock::now();
            crowd_->Update(kDt);
            c1 = Clock::now();
        }
        return {Ms(t1 - t0), Ms(peopleEnd_ - t0), Ms(navEnd_ - navStart_), Ms(c1 - c0), allocations};
    }

    int Alive() { return static_cast<int>(area_.People().size()); }
    int Registered() {
        int n = 0;
        for (Human* h : area_.People()) n += h->cellX() != -1;
        return n;
    }
    int CountIn(Human::State s) {
        int n = 0;
        for (Human* h : area_.People()) n += h->state() == s;
        return n;
    }
    size_t Walking() { return area_.navigation().agents().WalkingCount(); }
    bench::SettledFrance& area() { return area_; }
    GameState state() const { return area_.state(); }

private:
    using Clock = std::chrono::steady_clock;
    static double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

    size_t allocations0_ = 0, bytes0_ = 0;
    bench::SettledFrance area_;
    Clock::time_point peopleEnd_, navStart_, navEnd_;
    std::vector<engine::NavMeshAgent*> agents_;
    std::unique_ptr<MirrorCrowd> crowd_;
};

/// Writes a buffer larger than the last-level cache, so that the next frame starts from cold caches.
void EvictCaches() {
    static std::vector<char> junk(64u << 20);
    static char round = 0;
    ++round;
    for (size_t i = 0; i < junk.size(); i += 64) junk[i] = round;
    benchmark::DoNotOptimize(junk.data());
}

/// Branchy work over 64 KB of random bytes: overwrites what the branch predictors learnt of the frame while
/// leaving the data caches nearly alone, as the plain crowd (or a renderer) between two frames does.
__attribute__((noinline)) void OverwriteBranchPredictors() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> d(64u << 10);
        uint32_t x = 1;
        for (uint8_t& b : d) {
            x = x * 1664525u + 1013904223u;
            b = static_cast<uint8_t>(x >> 24);
        }
        return d;
    }();
    uint64_t sink = 0;
    for (int round = 0; round < 40; ++round)
        for (size_t i = 0; i < bytes.size(); ++i) {
            const uint8_t b = bytes[i] ^ static_cast<uint8_t>(round * 37);
            if (b & 1) sink += b;
            else sink ^= i;
            if (b & 2) sink *= 3;
            if ((b & 12) == 4) sink += 7;
            else if ((b & 12) == 8) sink -= 5;
            switch (b >> 5) {
                case 0: sink += 1; break;
                case 1: sink ^= 2; break;
                case 2: sink += i; break;
                case 3: sink -= 3; break;
                case 4: sink *= 5; break;
                case 5: sink += 11; break;
                default: sink ^= 13; break;
            }
        }
    benchmark::DoNotOptimize(sink);
}

void BM_PopulationFrame(benchmark::State& state) {
    const int people = static_cast<int>(state.range(0));
    const bool dating = state.range(1) != 0;
    const bool cold = state.range(2) != 0;
    Scene scene(people, dating);
    for (int f = 0; f < kWarmUpFrames; ++f) scene.Step();
    // TN_NO_BASELINE leaves the plain crowd out, so that a profile of the run shows our frame alone.
    if (!std::getenv("TN_NO_BASELINE")) scene.StartBaseline();
    bench::g_trapAllocations = std::getenv("TN_TRAP_ALLOCATIONS") != nullptr;
    // TN_OVERWRITE_PREDICTORS overwrites the branch predictors before each frame: with TN_NO_BASELINE, it
    // tells what the plain crowd costs our frame beyond the caches it evicts.
    const bool overwritePredictors = std::getenv("TN_OVERWRITE_PREDICTORS") != nullptr;

    std::vector<double> ms, pass, nav, crowd;
    size_t allocations = 0, allocatingFrames = 0, maxAllocations = 0;
    for (auto _ : state) {
        if (cold) EvictCaches();
        if (overwritePredictors) OverwriteBranchPredictors();
        const Scene::Frame f = scene.Step();
        state.SetIterationTime(f.ms / 1000.0);
        ms.push_back(f.ms);
        pass.push_back(f.peopleMs);
        nav.push_back(f.navMs);
        crowd.push_back(f.crowdMs);
        allocations += f.allocations;
        allocatingFrames += f.allocations > 0;
        maxAllocations = std::max(maxAllocations, f.allocations);
    }
    bench::g_trapAllocations = false;
    // TN_FRAME_LOG=FILE appends each measured frame's milliseconds, one per line, to look at spikes.
    if (const char* log = std::getenv("TN_FRAME_LOG")) {
        std::ofstream out(log, std::ios::app);
        for (double m : ms) out << m << "\n";
    }
    state.counters["sleeping"] = PeopleSystem::Instance().Sleeping();
    state.counters["migrants_asleep"] = PeopleSystem::Instance().SleepingMigrants();
    const double frames = static_cast<double>(ms.size());
    state.counters["alive"] = scene.Alive();
    state.counters["registered"] = scene.Registered();
    state.counters["walking"] = static_cast<double>(scene.Walking());
    state.counters["mating"] = scene.CountIn(Human::State::Mating);
    state.counters["ms_p50"] = bench::Percentile(ms, 0.5);
    state.counters["ms_p90"] = bench::Percentile(ms, 0.9);
    state.counters["ms_p99"] = bench::Percentile(ms, 0.99);
    state.counters["heap_blocks_per_person"] = scene.blocksPerPerson;
    state.counters["heap_bytes_per_person"] = scene.bytesPerPerson;
    state.counters["hot_bytes_per_person"] = static_cast<double>(sizeof(PersonHot));
    state.counters["record_bytes_per_person"] = static_cast<double>(sizeof(PersonRecord));
    // From the frame's start to the end of the people's pass: the components' updates and the pass.
    state.counters["people_ms_p50"] = bench::Percentile(pass, 0.5);
    state.counters["nav_ms_p50"] = bench::Percentile(nav, 0.5);
    state.counters["dtcrowd_ms_p50"] = bench::Percentile(crowd, 0.5);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["allocs_max"] = static_cast<double>(maxAllocations);
    state.counters["allocating_frames%"] = 100.0 * static_cast<double>(allocatingFrames) / frames;
    if (scene.state() != GameState::Game) state.SkipWithError("the scene left the Game state");
    state.SetLabel(std::string("fr, ") + (dating ? "dating" : "no dating") + (cold ? ", caches evicted" : ""));
}
BENCHMARK(BM_PopulationFrame)
    ->Args({1000, 1, 0})
    ->Args({2000, 1, 0})
    ->Args({4000, 1, 0})
    ->Args({6000, 1, 0})  // fr's room: every place of the grid taken
    ->Args({6000, 1, 1})
    ->Args({8000, 1, 0})   // 6,000 placed, 2,000 migrating
    ->Args({16000, 1, 0})  // 6,000 placed, 10,000 migrating
    ->Args({16000, 0, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kMeasuredFrames);

/// The player's helpers over the crowd, as the HUD holds them: a money bonus running, the speed and boom
/// offers showing (with their attention bounce and the boom's size refresh), the speed-up zone idle.
void AddHelpers(bench::SettledFrance& area) {
    engine::GameObject* canvas = engine::GameObject::Create("HUD");
    canvas->AddComponent<engine::Canvas>();
    std::vector<BonusButton*> offers;
    for (BonusButton::BonusType type :
         {BonusButton::BonusType::Money, BonusButton::BonusType::Speed, BonusButton::BonusType::Boom}) {
        engine::GameObject* root = engine::GameObject::Create("Bonus", &canvas->transform());
        auto* b = root->AddComponent<BonusButton>();
        BonusButton::FirstFree(type).SetValue(true);  // free, so no advertisement is needed (every repetition)
        b->bonusType = type;
        b->cooldown = 0;
        b->duration = 1e6f;  // runs through the whole measurement
        engine::GameObject* slider = engine::GameObject::Create("Slider", &root->transform());
        slider->AddComponent<engine::UIImage>();
        b->slider = slider;
        b->adImage = engine::GameObject::Create("Ad", &slider->transform())->AddComponent<engine::UIImage>();
        b->gold = engine::GameObject::Create("Gold", &slider->transform());
        b->goldFill = engine::GameObject::Create("Fill", &b->gold->transform())->AddComponent<engine::UIImage>();
        b->valueText = engine::GameObject::Create("Value", &slider->transform())->AddComponent<engine::UIText>();
        b->Construct(area.gameplay(), area.stateService());
        offers.push_back(b);
    }
    engine::GameObject* zone = engine::GameObject::Create("SpeedupArea", &canvas->transform());
    auto* speedup = zone->AddComponent<SpeedupArea>();
    speedup->prompt = engine::GameObject::Create("Prompt", &zone->transform())->AddComponent<engine::UIText>();
    speedup->shockwave = engine::GameObject::Create("Shockwave", &zone->transform());
    speedup->Construct(area.stateService(), area.haptics());
    area.loop().Step(kDt);  // every offer shows (the first use is free)
    offers.front()->OnClick();
    area.loop().Step(kDt);
    if (area.gameplay().moneyMultiplier() != 2) throw std::logic_error("the money bonus did not start");
}

// The same crowd with and without the helpers (second argument 1 and 0), dating, warm caches.
void BM_PopulationFrameWithBonus(benchmark::State& state) {
    const int people = static_cast<int>(state.range(0));
    const bool helpers = state.range(1) != 0;
    Scene scene(people, true);
    if (helpers) AddHelpers(scene.area());
    for (int f = 0; f < kWarmUpFrames; ++f) scene.Step();
    std::vector<double> ms;
    size_t allocations = 0, allocatingFrames = 0;
    for (auto _ : state) {
        const Scene::Frame f = scene.Step();
        state.SetIterationTime(f.ms / 1000.0);
        ms.push_back(f.ms);
        allocations += f.allocations;
        allocatingFrames += f.allocations > 0;
    }
    const double frames = static_cast<double>(ms.size());
    state.counters["alive"] = scene.Alive();
    state.counters["ms_p50"] = bench::Percentile(ms, 0.5);
    state.counters["ms_p90"] = bench::Percentile(ms, 0.9);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["allocating_frames%"] = 100.0 * static_cast<double>(allocatingFrames) / frames;
    if (scene.state() != GameState::Game) state.SkipWithError("the scene left the Game state");
    if (helpers && scene.area().gameplay().moneyMultiplier() != 2) state.SkipWithError("the money bonus ended");
    state.SetLabel(std::string("fr, dating, ") + (helpers ? "money bonus running, offers showing" : "no helpers"));
}
BENCHMARK(BM_PopulationFrameWithBonus)
    ->Args({6000, 0})
    ->Args({6000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kMeasuredFrames);

// The crowd of BM_PopulationFrame's 4,000 with a zombie outbreak and an infection among it (range(1) 1), or
// the same crowd, seed and warm-up without them (0), so the two runs show what the hazards cost. The
// outbreaks start after the warm-up and grow for kOutbreakFrames (60 s) before frames are measured. A frame is
// quiet when nobody was made or died in it and no spreader appeared or went: only quiet frames are held
// to allocating nothing (a birth or a catch leases and makes objects).
void BM_HazardFrame(benchmark::State& state) {
    constexpr int kOutbreakFrames = 3600;
    const int people = static_cast<int>(state.range(0));
    const bool hazards = state.range(1) != 0;
    bench::SettledFrance area(people, true, PlainEffects(), "population_bench_hazards");
    for (int f = 0; f < kWarmUpFrames; ++f) area.loop().Step(kDt);
    if (hazards) {
        const std::vector<Human*> crowd = area.People();
        const auto at = [&](size_t share) { return crowd[crowd.size() * share / 3]->transform().position(); };
        area.container().Instantiate(HazardPrefabs::Zombie()->prefab, at(1), engine::Quat::Identity());
        area.container().Instantiate(HazardPrefabs::Infected()->prefab, at(2), engine::Quat::Identity());
    }
    for (int f = 0; f < kOutbreakFrames; ++f) area.loop().Step(kDt);

    using Clock = std::chrono::steady_clock;
    const auto spreaders = [] { return Zombie::Live().size() + Infected::Live().size(); };
    std::vector<double> ms;
    size_t quietFrames = 0, quietAllocations = 0, allocations = 0;
    for (auto _ : state) {
        const size_t alive0 = PeopleSystem::Instance().AliveCount(), spreaders0 = spreaders();
        const int64_t deaths0 = HazardStats::Get().deaths;
        const size_t before = bench::g_allocations;
        const auto t0 = Clock::now();
        area.loop().Step(kDt);
        const double frameMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        const size_t made = bench::g_allocations - before;
        state.SetIterationTime(frameMs / 1000.0);
        ms.push_back(frameMs);
        allocations += made;
        const bool quiet = PeopleSystem::Instance().AliveCount() == alive0 && spreaders() == spreaders0 &&
                           HazardStats::Get().deaths == deaths0;
        quietFrames += quiet;
        if (quiet) quietAllocations += made;
    }
    const double frames = static_cast<double>(ms.size());
    state.counters["alive"] = static_cast<double>(PeopleSystem::Instance().AliveCount());
    state.counters["zombies"] = static_cast<double>(Zombie::Live().size());
    state.counters["infected"] = static_cast<double>(Infected::Live().size());
    state.counters["hazard_deaths"] = static_cast<double>(HazardStats::Get().deaths);
    state.counters["ms_p50"] = bench::Percentile(ms, 0.5);
    state.counters["ms_p90"] = bench::Percentile(ms, 0.9);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["quiet_frames"] = static_cast<double>(quietFrames);
    state.counters["allocs_quiet_frames"] = static_cast<double>(quietAllocations);
    if (area.state() != GameState::Game) state.SkipWithError("the scene left the Game state");
    if (hazards && Zombie::Live().empty() && Infected::Live().empty())
        state.SkipWithError("the outbreaks died out before the frames were measured");
    state.SetLabel(std::string("fr, ") + (hazards ? "zombies and infection" : "no hazards"));
    HazardStats::Get().ResetForTests();
}
BENCHMARK(BM_HazardFrame)
    ->Args({4000, 0})
    ->Args({4000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kMeasuredFrames);

// The heroes' fields over the same crowd, against the crowd alone (fields 0): the bat and the super hero
// looking for a target every frame and finding none (fields 1), and with them cupid casting every 10 s over
// the crowd's middle (fields 2), whose magic pregnancies then give the crowd more to do. "idle" frames are
// those in which no field cast.
void BM_HeroFieldFrame(benchmark::State& state) {
    const int people = static_cast<int>(state.range(0));
    const int mode = static_cast<int>(state.range(1));
    const bool fields = mode > 0;
    Scene scene(people, true);
    for (int f = 0; f < kWarmUpFrames; ++f) scene.Step();
    std::vector<HeroField*> made;
    if (fields) {
        const PopulationGrid& grid = Human::Grid();
        const Vec3 middle{(grid.PopMinX + grid.PopMaxX) * 0.5f, 20, (grid.PopMinZ + grid.PopMaxZ) * 0.5f};
        auto add = [&](HeroField* f, float cooldown, float radius) {
            f->cooldownDuration = cooldown;
            f->radius = radius;
            made.push_back(f);
        };
        engine::GameObject* o = engine::GameObject::Create("Fields");
        o->transform().SetPosition(middle);
        if (mode == 2) add(o->AddComponent<CupidField>(), 10, 15);
        add(o->AddComponent<BatField>(), 3, 0);
        add(o->AddComponent<SuperField>(), 2, 35);
    }
    auto casts = [&made] {
        int n = 0;
        for (HeroField* f : made) n += f->casts();
        return n;
    };
    std::vector<double> ms;
    size_t idleFrames = 0, idleAllocations = 0, idleAllocatingFrames = 0, allocations = 0;
    for (auto _ : state) {
        const int before = casts();
        const Scene::Frame f = scene.Step();
        state.SetIterationTime(f.ms / 1000.0);
        ms.push_back(f.ms);
        allocations += f.allocations;
        if (casts() != before) continue;
        ++idleFrames;
        idleAllocations += f.allocations;
        idleAllocatingFrames += f.allocations > 0;
    }
    const double frames = static_cast<double>(ms.size());
    state.counters["alive"] = scene.Alive();
    state.counters["ms_p50"] = bench::Percentile(ms, 0.5);
    state.counters["ms_p90"] = bench::Percentile(ms, 0.9);
    state.counters["ms_p99"] = bench::Percentile(ms, 0.99);
    state.counters["casts"] = casts();
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["idle_allocs_per_frame"] =
        idleFrames ? static_cast<double>(idleAllocations) / static_cast<double>(idleFrames) : 0.0;
    state.counters["idle_allocating_frames%"] =
        idleFrames ? 100.0 * static_cast<double>(idleAllocatingFrames) / static_cast<double>(idleFrames) : 0.0;
    if (scene.state() != GameState::Game) state.SkipWithError("the scene left the Game state");
    const char* label[] = {"no fields", "bat and super fields looking", "cupid, bat and super fields on"};
    state.SetLabel(std::string("fr, ") + label[mode]);
}
BENCHMARK(BM_HeroFieldFrame)
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Args({2000, 2})
    ->Args({6000, 0})
    ->Args({6000, 1})
    ->Args({6000, 2})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kMeasuredFrames);

}  // namespace

BENCHMARK_MAIN();
