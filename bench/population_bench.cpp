// A frame of the game's simulation with thousands of people alive on the real "fr" level: every
// person's state machine, the grid, the routines and tweens, and the navigation step, single thread.
// The people are the saved population of a settled area re-created as the game does at start-up
// (Human::ReloadSpawning), then left to live for 30 s of game time before frames are measured. Beside
// our frame, in the same run, one plain dtCrowd holds every person's agent and receives the same path
// requests (the baseline). Heap allocations per frame are counted by a replaced operator new.
// Run: population_bench [--benchmark_filter=...].

#include <DetourAlloc.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/person_prefab.h"
#include "economy/debug_service.h"
#include "economy/game_config.h"
#include "economy/game_state_service.h"
#include "economy/gameplay_service.h"
#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/inject/container.h"
#include "engine/nav/level_ground.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_data.h"
#include "engine/nav/navigation.h"
#include "engine/platform/files.h"
#include "framework/ab_manager.h"
#include "framework/haptic_service.h"
#include "population/human.h"
#include "population/poppable_bubble.h"
#include "services/local_remote_config_service.h"

namespace {
size_t g_allocations = 0;
bool g_trapAllocations = false;
}  // namespace

// A debugger breakpoint here shows who allocates in a measured frame (set TN_TRAP_ALLOCATIONS=1).
extern "C" __attribute__((noinline)) void tn_allocation_in_measured_frame() {
    asm volatile("");
}

// Not inlined: the compiler would otherwise pair every inlined free with its new and object.
__attribute__((noinline)) void* operator new(std::size_t size) {
    ++g_allocations;
    if (g_trapAllocations) tn_allocation_in_measured_frame();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept {
    std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
// Every other plain form goes through the two above, so a sanitizer's own allocator never frees what
// malloc gave (or the reverse).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return ::operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace {

using namespace game;
using engine::Vec3;

constexpr float kDt = 1.0f / 60.0f;
// 60 s of game time: registrations, migrations and first matings settle (the baseline crowd joins after).
constexpr int kWarmUpFrames = 3600;
constexpr int kMeasuredFrames = 600;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const engine::LevelGround& France() {
    static const engine::LevelGround level =
        engine::ParseLevelGround(ReadText(std::string(TN_SOURCE_DIR) + "/assets/levels/fr.json"), "fr.json");
    return level;
}

const engine::NavMeshData& FranceNavMesh() {
    static const engine::NavMeshData data = engine::BuildNavMeshData(France());
    return data;
}

int32_t GridCorner(float v) {
    const float cells = std::ceil(std::fabs(v / 10.0f));
    return static_cast<int32_t>(std::copysign(cells, v)) * 10;
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

/// One plain dtCrowd holding every person's agent, fed the same path requests as our agents.
class MirrorCrowd {
public:
    MirrorCrowd(const engine::NavMeshData& data, const std::vector<engine::NavMeshAgent*>& agents) : agents_(agents) {
        nav_ = dtAllocNavMesh();
        auto* copy = static_cast<unsigned char*>(dtAlloc(data.bytes.size(), DT_ALLOC_PERM));
        std::memcpy(copy, data.bytes.data(), data.bytes.size());
        nav_->init(copy, static_cast<int>(data.bytes.size()), DT_TILE_FREE_DATA);
        crowd_ = dtAllocCrowd();
        // The 16-bit proximity grid caps one crowd at 16,383 agents.
        if (!crowd_->init(static_cast<int>(agents.size()), 0.6f, nav_)) throw std::runtime_error("dtCrowd::init failed");
        dtCrowdAgentParams ap{};
        ap.radius = 0.3f;
        ap.height = 2.0f;
        ap.maxAcceleration = 8.0f;
        ap.maxSpeed = 3.5f;
        ap.collisionQueryRange = ap.radius * 12.0f;
        ap.pathOptimizationRange = ap.radius * 30.0f;
        ap.separationWeight = 2.0f;
        ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                         DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
        for (engine::NavMeshAgent* a : agents) {
            const Vec3 p = a->transform().position();
            if (crowd_->addAgent(&p.x, &ap) < 0) throw std::runtime_error("dtCrowd refused an agent");
            destinations_.push_back(a->destination());
        }
    }
    ~MirrorCrowd() {
        dtFreeCrowd(crowd_);
        dtFreeNavMesh(nav_);
    }

    /// Passes on the destinations our agents were given this frame (not timed).
    void Follow() {
        const dtNavMeshQuery* query = crowd_->getNavMeshQuery();
        const dtQueryFilter* filter = crowd_->getFilter(0);
        const float ext[3] = {2, 10, 2};
        for (size_t i = 0; i < agents_.size(); ++i) {
            const Vec3 d = agents_[i]->destination();
            if (d == destinations_[i]) continue;
            destinations_[i] = d;
            dtPolyRef ref = 0;
            float pt[3];
            query->findNearestPoly(&d.x, ext, filter, &ref, pt);
            if (ref) crowd_->requestMoveTarget(static_cast<int>(i), ref, pt);
        }
    }
    void Update(float dt) { crowd_->update(dt, nullptr); }

private:
    const std::vector<engine::NavMeshAgent*>& agents_;
    std::vector<Vec3> destinations_;
    dtNavMesh* nav_ = nullptr;
    dtCrowd* crowd_ = nullptr;
};

/// The area with its services and its people, as the composition root and the area start-up make it.
class Scene {
public:
    Scene(int people, bool dating) {
        engine::Log::SetInfoEnabled(false);
        engine::Random::InitState(42);
        Human::ResetShared();
        Human::datingEnabled = dating;

        navigation_.navMesh().AddNavMeshData(FranceNavMesh());
        config_ = LoadGameConfig(std::string(TN_SOURCE_DIR) + "/assets/config/game_config.json");
        for (Level& l : config_.levels) l.goal = 1000000000;  // the scene must not be won while measured
        state_ = std::make_unique<GameStateService>(debug_);
        gameplay_.Construct(*state_, config_);
        remote_ = std::make_unique<LocalRemoteConfigService>(loop_, std::nullopt, 1);
        ab_ = std::make_unique<ABManager>(*remote_);
        ab_->Construct("");
        for (int i = 0; i < 5 && !ab_->loaded(); ++i) loop_.Step(kDt);

        container_.BindInstance(config_);
        container_.BindInstance(*state_);
        container_.BindInstance(gameplay_);
        container_.BindInstance(haptics_);
        container_.BindInstance(*ab_);
        PersonEffectTemplates effects;
        effects.heartParticles = MakeHeartParticlesPrefab();
        effects.coin = MakeCoinPrefab();
        effects.birthBubble = Bubble("BirthBubble");
        effects.moneyBubble = Bubble("MoneyBubble");
        person_ = MakePersonPrefab(PersonTemplateSettings{}, effects, proxy_);

        const engine::LevelGround& fr = France();
        Human::SetGridOffset(GridCorner(fr.minX), GridCorner(fr.minZ));
        // A settled area: the saved counters name the people, progress spreads them over the land.
        gameplay_.MalePopulation().SetValue(people / 2);
        gameplay_.FemalePopulation().SetValue(people - people / 2);
        gameplay_.SetProgress(0.8f);
        engine::GameObject* area = engine::GameObject::Create("Area");
        const Vec3 centre{(fr.minX + fr.maxX) / 2, 0, (fr.minZ + fr.maxZ) / 2};
        engine::NavMeshHit hit;
        if (!navigation_.navMesh().SamplePosition(centre + Vec3{0, 5, 0}, hit, 30, -1))
            throw std::runtime_error("no land near the centre of fr");
        engine::GameObject* o = container_.Instantiate(person_, hit.position, engine::Quat(), &area->transform());
        Human* founder = o->GetComponent<Human>();
        founder->firstHuman = true;
        founder->SetSex(Sex::Male);
        founder->SetAge(18);
        founder->Init();
        state_->SetState(GameState::Game);

        std::vector<Human*> found;
        loop_.scene().FindObjectsOfType(found);
        for (Human* h : found) agents_.push_back(h->agent());

        // Times the navigation step inside the frame: one callback before the Navigation's, one after.
        navStartId_ = loop_.AddPhaseCallback(engine::LoopPhase::Tweens, [this] { navStart_ = Clock::now(); });
        navEndId_ = loop_.AddPhaseCallback(engine::LoopPhase::Navigation, [this] { navEnd_ = Clock::now(); });
    }
    ~Scene() {
        loop_.scene().Clear();
        Human::ResetShared();
    }

    /// One frame of the game; the mirror crowd follows, outside the timing of our frame.
    struct Frame {
        double ms, navMs, crowdMs;
        size_t allocations;
    };
    /// Puts every founding person's agent into one plain dtCrowd where it stands now; from here on each
    /// Step also steps that crowd with the same destinations.
    void StartBaseline() { crowd_ = std::make_unique<MirrorCrowd>(FranceNavMesh(), agents_); }

    Frame Step() {
        const size_t before = g_allocations;
        const auto t0 = Clock::now();
        loop_.Step(kDt);
        const auto t1 = Clock::now();
        const size_t allocations = g_allocations - before;
        Clock::time_point c0{}, c1{};
        if (crowd_) {
            crowd_->Follow();
            c0 = Clock::now();
            crowd_->Update(kDt);
            c1 = Clock::now();
        }
        return {Ms(t1 - t0), Ms(navEnd_ - navStart_), Ms(c1 - c0), allocations};
    }

    int Alive() {
        std::vector<Human*> found;
        loop_.scene().FindObjectsOfType(found);
        return static_cast<int>(found.size());
    }
    int Registered() {
        int n = 0;
        std::vector<Human*> found;
        loop_.scene().FindObjectsOfType(found);
        for (Human* h : found) n += h->cellX() != -1;
        return n;
    }
    int CountIn(Human::State s) {
        int n = 0;
        std::vector<Human*> found;
        loop_.scene().FindObjectsOfType(found);
        for (Human* h : found) n += h->state() == s;
        return n;
    }
    size_t Walking() { return navigation_.agents().WalkingCount(); }
    GameState state() const { return state_->current(); }

private:
    using Clock = std::chrono::steady_clock;
    static double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
    static engine::Prefab Bubble(const std::string& name) {
        return engine::Prefab(name, [name](engine::Scene& scene, engine::Transform* parent) {
            engine::GameObject* b = scene.CreateGameObject(name, parent);
            b->AddComponent<PoppableBubble>();
            return b;
        });
    }

    /// Saved-value paths stay owned for the whole process, so every scene gets a folder of its own, set
    /// before any member (the economy's saved values) opens a file in it.
    struct DataFolder {
        std::string path;
        DataFolder() {
            static int scenes = 0;
            path = (std::filesystem::temp_directory_path() /
                    ("tn_population_bench_" + std::to_string(::getpid()) + "_" + std::to_string(++scenes)))
                       .string();
            std::filesystem::remove_all(path);
            std::filesystem::create_directories(path);
            engine::files::SetPersistentDataPath(path);
        }
        ~DataFolder() {
            engine::files::SetPersistentDataPath("");
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    DataFolder dataFolder_;
    engine::EngineLoop loop_;
    int navStartId_ = 0, navEndId_ = 0;
    Clock::time_point navStart_, navEnd_;
    engine::Navigation navigation_{loop_};
    GameConfig config_;
    DebugService debug_;
    std::unique_ptr<GameStateService> state_;
    GameplayService gameplay_;
    std::unique_ptr<LocalRemoteConfigService> remote_;
    std::unique_ptr<ABManager> ab_;
    HapticService haptics_;
    engine::Container container_;
    std::shared_ptr<TemplateProxy> proxy_ = std::make_shared<TemplateProxy>();
    engine::Prefab person_;
    std::vector<engine::NavMeshAgent*> agents_;
    std::unique_ptr<MirrorCrowd> crowd_;
};

void BM_PopulationFrame(benchmark::State& state) {
    const int people = static_cast<int>(state.range(0));
    const bool dating = state.range(1) != 0;
    Scene scene(people, dating);
    for (int f = 0; f < kWarmUpFrames; ++f) scene.Step();
    scene.StartBaseline();
    g_trapAllocations = std::getenv("TN_TRAP_ALLOCATIONS") != nullptr;

    std::vector<double> ms, nav, crowd;
    size_t allocations = 0, allocatingFrames = 0, maxAllocations = 0;
    for (auto _ : state) {
        const Scene::Frame f = scene.Step();
        state.SetIterationTime(f.ms / 1000.0);
        ms.push_back(f.ms);
        nav.push_back(f.navMs);
        crowd.push_back(f.crowdMs);
        allocations += f.allocations;
        allocatingFrames += f.allocations > 0;
        maxAllocations = std::max(maxAllocations, f.allocations);
    }
    g_trapAllocations = false;
    const double frames = static_cast<double>(ms.size());
    state.counters["alive"] = scene.Alive();
    state.counters["registered"] = scene.Registered();
    state.counters["walking"] = static_cast<double>(scene.Walking());
    state.counters["mating"] = scene.CountIn(Human::State::Mating);
    state.counters["ms_p50"] = Percentile(ms, 0.5);
    state.counters["ms_p90"] = Percentile(ms, 0.9);
    state.counters["nav_ms_p50"] = Percentile(nav, 0.5);
    state.counters["dtcrowd_ms_p50"] = Percentile(crowd, 0.5);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["allocs_max"] = static_cast<double>(maxAllocations);
    state.counters["allocating_frames%"] = 100.0 * static_cast<double>(allocatingFrames) / frames;
    if (scene.state() != GameState::Game) state.SkipWithError("the scene left the Game state");
    state.SetLabel(std::string("fr, ") + (dating ? "dating" : "no dating"));
}
BENCHMARK(BM_PopulationFrame)
    ->Args({1000, 1})
    ->Args({4000, 1})
    ->Args({6000, 1})  // fr's room: every place of the grid taken
    ->Args({16000, 1})
    ->Args({16000, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kMeasuredFrames);

}  // namespace

BENCHMARK_MAIN();
