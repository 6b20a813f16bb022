// CPU time of a rendered frame with 1,000 / 5,000 / 16,000 people on screen: the game's simulation (one
// EngineLoop step: state machines, grid, routines, tweens, navigation) and the scene drawer's submission
// (GlSceneRenderer::Render: gathering instances, uploads, draw calls), with the time until the GL driver
// has finished the frame shown beside it. The people are the saved population of a settled "fr" area
// re-created as the game does at start-up, under a camera that sees the whole country (and, for the
// largest population, under the game's own view, where most people are out of the picture).
// Needs a display: run under `xvfb-run -a -s '-screen 0 1080x1920x24' render_bench` (Mesa llvmpipe there
// rasterises on the CPU, so the finish time is CPU time too). Without one every case is skipped.

#include <GL/glew.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/bubble_prefabs.h"
#include "content/landmarks.h"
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
#include "engine/nav/ground_mesh.h"
#include "engine/nav/level_ground.h"
#include "engine/nav/nav_mesh_data.h"
#include "engine/nav/navigation.h"
#include "engine/platform/files.h"
#include "engine/render/camera.h"
#include "engine/render/figure_renderer.h"
#include "engine/render/gl/gl_scene_renderer.h"
#include "engine/render/gl/offscreen_gl_context.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "framework/ab_manager.h"
#include "framework/haptic_service.h"
#include "population/human.h"
#include "services/local_remote_config_service.h"

namespace {
size_t g_allocations = 0;
}  // namespace

// Counts the program's own heap allocations (the GL driver's C code allocates with malloc, unseen here).
__attribute__((noinline)) void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept {
    std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace game;
using engine::Vec3;
using Clock = std::chrono::steady_clock;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 300;
constexpr int kMeasuredFrames = 200;
constexpr int kWidth = 540, kHeight = 960;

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

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

engine::gl::OffscreenGlContext* Context(std::string* whyNot) {
    static std::string reason;
    static std::optional<engine::gl::OffscreenGlContext> context = [] {
        std::optional<engine::gl::OffscreenGlContext> c;
        if (auto made = engine::gl::OffscreenGlContext::Create(kWidth, kHeight, &reason)) c.emplace(std::move(*made));
        return c;
    }();
    *whyNot = reason;
    return context ? &*context : nullptr;
}

/// The settled area with its services, ground, camera and people, as the game builds them.
class RenderedArea {
public:
    /// `wholeCountry`: a camera that sees every person; otherwise the game's own view (60 degrees down,
    /// 100 units from the point it looks at, the country's centre).
    RenderedArea(int people, bool wholeCountry) {
        engine::Log::SetInfoEnabled(false);
        engine::Random::InitState(42);
        engine::Screen::SetSize(kWidth, kHeight);
        Human::ResetShared();

        navigation_.navMesh().AddNavMeshData(FranceNavMesh());
        config_ = LoadGameConfig(std::string(TN_SOURCE_DIR) + "/assets/config/game_config.json");
        for (Level& l : config_.levels) l.goal = 1000000000;  // the area must not be won while measured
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
        PersonEffectTemplates effects{MakeHeartParticlesPrefab(), BubblePrefabs::BirthBubble(),
                                      BubblePrefabs::MoneyBubble(), MakeCoinPrefab()};
        person_ = MakePersonPrefab(PersonTemplateSettings{}, effects, proxy_);

        const engine::LevelGround& fr = France();
        engine::GameObject* area = engine::GameObject::Create("Area");
        engine::GameObject* ground = engine::GameObject::Create("Ground", &area->transform());
        auto* mesh = ground->AddComponent<engine::MeshRenderer>();
        mesh->SetMesh(std::make_shared<engine::GroundMesh>(engine::BuildGroundMesh(fr)));
        mesh->SetSharedMaterial(std::make_shared<engine::Material>("Country fr", Landmarks::CountryColor("fr")));

        const Vec3 centre{(fr.minX + fr.maxX) / 2, 5, (fr.minZ + fr.maxZ) / 2};
        const float extent = std::max(fr.maxX - fr.minX, fr.maxZ - fr.minZ);
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag(engine::Camera::kMainCameraTag);
        const engine::Quat down = engine::Quat::Euler(60, 0, 0);
        const Vec3 eye = wholeCountry ? centre + Vec3{0, extent * 1.3f, -extent * 0.75f}
                                      : centre - down * Vec3::Forward() * 100.0f;
        cam->transform().SetPosition(eye);
        cam->transform().SetRotation(engine::Quat::LookRotation(centre - eye));
        cam->AddComponent<engine::Camera>()->SetClipPlanes(1, std::max(extent * 6, 1000.0f));

        Human::SetGridOffset(GridCorner(fr.minX), GridCorner(fr.minZ));
        gameplay_.MalePopulation().SetValue(people / 2);
        gameplay_.FemalePopulation().SetValue(people - people / 2);
        gameplay_.SetProgress(0.8f);
        engine::NavMeshHit hit;
        if (!navigation_.navMesh().SamplePosition(centre, hit, 30, -1))
            throw std::runtime_error("no land near the centre of fr");
        engine::GameObject* o = container_.Instantiate(person_, hit.position, engine::Quat(), &area->transform());
        Human* founder = o->GetComponent<Human>();
        founder->firstHuman = true;
        founder->SetSex(Sex::Male);
        founder->SetAge(18);
        founder->Init();
        state_->SetState(GameState::Game);
    }
    ~RenderedArea() {
        loop_.scene().Clear();
        Human::ResetShared();
        engine::Screen::Reset();
    }

    void Simulate() { loop_.Step(kDt); }
    engine::Scene& scene() { return loop_.scene(); }
    int Alive() {
        std::vector<Human*> found;
        loop_.scene().FindObjectsOfType(found);
        return static_cast<int>(found.size());
    }

private:
    // Saved values own their files for the whole process: each area gets a data folder of its own.
    struct DataFolder {
        std::string path;
        DataFolder() {
            static int areas = 0;
            path = (std::filesystem::temp_directory_path() /
                    ("tn_render_bench_" + std::to_string(::getpid()) + "_" + std::to_string(++areas)))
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
};

void BM_RenderedFrame(benchmark::State& state) {
    std::string whyNot;
    engine::gl::OffscreenGlContext* context = Context(&whyNot);
    if (!context) {
        state.SkipWithError(("no GL context: " + whyNot).c_str());
        return;
    }
    const int people = static_cast<int>(state.range(0));
    const bool wholeCountry = state.range(1) != 0;
    RenderedArea area(people, wholeCountry);
    engine::GlSceneRenderer renderer;
    for (int f = 0; f < kWarmUpFrames; ++f) {
        area.Simulate();
        renderer.Render(area.scene(), kWidth, kHeight);
    }
    glFinish();

    std::vector<double> sim, submit, finish;
    size_t renderAllocations = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        area.Simulate();
        const auto t1 = Clock::now();
        const size_t before = g_allocations;
        renderer.Render(area.scene(), kWidth, kHeight);
        const auto t2 = Clock::now();
        renderAllocations += g_allocations - before;
        glFinish();
        const auto t3 = Clock::now();
        sim.push_back(Ms(t1 - t0));
        submit.push_back(Ms(t2 - t1));
        finish.push_back(Ms(t3 - t2));
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    const double frames = static_cast<double>(sim.size());
    state.counters["alive"] = area.Alive();
    state.counters["figures"] = renderer.lastStats().figures;
    state.counters["far_figures"] = renderer.lastStats().farFigures;
    state.counters["draw_calls"] = renderer.lastStats().drawCalls;
    state.counters["sim_ms_p50"] = Percentile(sim, 0.5);
    state.counters["sim_ms_p90"] = Percentile(sim, 0.9);
    state.counters["submit_ms_p50"] = Percentile(submit, 0.5);
    state.counters["submit_ms_p90"] = Percentile(submit, 0.9);
    state.counters["gl_finish_ms_p50"] = Percentile(finish, 0.5);
    state.counters["render_allocs_per_frame"] = static_cast<double>(renderAllocations) / frames;
    state.SetLabel(wholeCountry ? "fr, everyone on screen; time = simulation + submission"
                                : "fr, game view at zoom 100; time = simulation + submission");
}
BENCHMARK(BM_RenderedFrame)
    ->Args({1000, 1})
    ->Args({5000, 1})
    ->Args({16000, 1})
    ->Args({16000, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kMeasuredFrames);

}  // namespace

BENCHMARK_MAIN();
