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

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/bubble_prefabs.h"
#include "content/landmarks.h"
#include "content/person_prefab.h"
#include "counting_new.h"
#include "engine/core/game_object.h"
#include "engine/nav/ground_mesh.h"
#include "engine/render/camera.h"
#include "engine_backend/render/gl/gl_scene_renderer.h"
#include "engine_backend/render/gl/offscreen_gl_context.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "population/human.h"
#include "settled_france.h"

namespace {

using namespace game;
using engine::Vec3;
using Clock = std::chrono::steady_clock;

using bench::kDt;
constexpr int kWarmUpFrames = 300;
constexpr int kMeasuredFrames = 200;
constexpr int kWidth = 540, kHeight = 960;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

engine::gl::OffscreenGlContext* Context(std::string* whyNot) {
    static std::string reason;
    static std::optional<engine::gl::OffscreenGlContext> context = [] {
        std::optional<engine::gl::OffscreenGlContext> c;
        if (auto made = engine::gl::OffscreenGlContext::Create(kWidth, kHeight, &reason))
            c.emplace(std::move(*made));
        return c;
    }();
    *whyNot = reason;
    return context ? &*context : nullptr;
}

/// The settled area with its ground, its look and a camera, as the game builds them.
class RenderedArea {
public:
    /// `wholeCountry`: a camera that sees every person; otherwise the game's own view (60 degrees down,
    /// 100 units from the point it looks at, the country's centre).
    RenderedArea(int people, bool wholeCountry)
        : area_(people, true,
                PersonEffectTemplates{MakeHeartParticlesPrefab(), BubblePrefabs::BirthBubble(),
                                      BubblePrefabs::MoneyBubble(), MakeCoinPrefab()},
                "render_bench") {
        engine::Screen::SetSize(kWidth, kHeight);
        const engine::LevelGround& fr = bench::France();
        engine::GameObject* ground = engine::GameObject::Create("Ground", &area_.area().transform());
        auto* mesh = ground->AddComponent<engine::MeshRenderer>();
        mesh->SetMesh(std::make_shared<engine::GroundMesh>(engine::BuildGroundMesh(fr)));
        mesh->SetSharedMaterial(
            std::make_shared<engine::Material>("Country fr", Landmarks::CountryColor("fr")));

        const Vec3 centre = bench::SettledFrance::centre();
        const float extent = std::max(fr.maxX - fr.minX, fr.maxZ - fr.minZ);
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag(engine::Camera::kMainCameraTag);
        const engine::Quat down = engine::Quat::Euler(60, 0, 0);
        const Vec3 eye = wholeCountry ? centre + Vec3{0, extent * 1.3f, -extent * 0.75f}
                                      : centre - down * Vec3::Forward() * 100.0f;
        cam->transform().SetPosition(eye);
        cam->transform().SetRotation(engine::Quat::LookRotation(centre - eye));
        cam->AddComponent<engine::Camera>()->SetClipPlanes(1, std::max(extent * 6, 1000.0f));
    }
    ~RenderedArea() { engine::Screen::Reset(); }

    void Simulate() { area_.loop().Step(kDt); }
    engine::Scene& scene() { return area_.loop().scene(); }
    int Alive() { return static_cast<int>(area_.People().size()); }

private:
    bench::SettledFrance area_;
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
        const size_t before = bench::g_allocations;
        renderer.Render(area.scene(), kWidth, kHeight);
        const auto t2 = Clock::now();
        renderAllocations += bench::g_allocations - before;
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
    state.counters["sim_ms_p50"] = bench::Percentile(sim, 0.5);
    state.counters["sim_ms_p90"] = bench::Percentile(sim, 0.9);
    state.counters["submit_ms_p50"] = bench::Percentile(submit, 0.5);
    state.counters["submit_ms_p90"] = bench::Percentile(submit, 0.9);
    state.counters["gl_finish_ms_p50"] = bench::Percentile(finish, 0.5);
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
