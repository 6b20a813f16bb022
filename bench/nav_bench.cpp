// Navigation costs on the real levels: navmesh builds, the grid's capacity pass, path planning, and
// the agent layer's frame step beside one plain dtCrowd holding every agent (the baseline).
// Run: nav_bench [--benchmark_filter=...]. Figures go to docs/navigation.md.

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "baseline_crowd.h"
#include "engine/nav/level_ground.h"
#include "engine/nav/nav_agent_system.h"
#include "engine/nav/nav_build_job.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_data.h"

using namespace engine;

namespace {

// Both our agent layer and the dtCrowd baseline are stepped by this, so a frame of either covers
// the same simulated time: 120 warm-up frames are 2 s, 600 measured ones 10 s.
constexpr float kDt = 1.0f / 60.0f;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path + " (generate the levels with tools/maps)");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string LevelsDir() {
    return std::string(TN_SOURCE_DIR) + "/assets/levels/";
}

// Parsed on the first call and kept until the program ends, so references into the vector, such as
// those Level returns, stay valid.
const std::vector<LevelGround>& AllLevels() {
    static const std::vector<LevelGround> levels = [] {
        std::vector<LevelGround> out;
        auto index = nlohmann::json::parse(ReadText(LevelsDir() + "index.json"));
        for (const auto& entry : index) {
            std::string file = entry.at("file").get<std::string>();
            out.push_back(ParseLevelGround(ReadText(LevelsDir() + file), file));
        }
        return out;
    }();
    return levels;
}

const LevelGround& Level(const std::string& id) {
    for (const auto& l : AllLevels())
        if (l.id == id) return l;
    throw std::runtime_error("no level " + id);
}

// Built once with the default settings. Each benchmark that needs it asks for it before its timed
// loop, so the build never lands in their figures.
const NavMeshData& FranceData() {
    static const NavMeshData data = BuildNavMeshData(Level("fr"));
    return data;
}

// Small deterministic generator, so every run plays the same scene.
struct Lcg {
    uint32_t s;
    float Next() {
        // Unsigned overflow wraps, which is the modulus of the generator; the nonzero increment
        // makes a zero seed usable too.
        s = s * 1664525u + 1013904223u;
        // Keeps the upper 24 bits, which a float holds exactly, so the result is at least 0 and
        // below 1: s = 0x80000000 gives 8388608 / 16777216 = 0.5.
        return static_cast<float>(s >> 8) / 16777216.0f;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

// Points where people stand: random walkable points of the level (y on the surface).
std::vector<Vec3> StandingPoints(const NavMesh& mesh, const LevelGround& level, size_t n, uint32_t seed) {
    Lcg rng{seed};
    std::vector<Vec3> pts;
    NavMeshHit hit;
    // Rejection sampling: misses are dropped and redrawn until n points are found, so the level
    // must have walkable ground within its bounds.
    while (pts.size() < n) {
        // Braces evaluate left to right, so x is always drawn before z and a seed gives the same
        // points with every compiler.
        Vec3 p{rng.Range(level.minX, level.maxX), 5.0f, rng.Range(level.minZ, level.maxZ)};
        if (mesh.SamplePosition(p, hit, 0.3f, NavMesh::kAllAreas)) pts.push_back(hit.position);
    }
    return pts;
}

// A random walk near where one stands: the person's cell plus up to 3 wu beyond it.
Vec3 ShortTrip(Vec3 from, Lcg& rng) {
    // Each axis moves by up to 8 on its own, so a trip into the corner of the square is about 11.3
    // wu long. The target may lie off the walkable ground; callers deal with a refused trip.
    return {from.x + rng.Range(-8, 8), 0.0f, from.z + rng.Range(-8, 8)};
}

// ---- Builds ----

void BM_BuildNavMesh(benchmark::State& state) {
    const LevelGround& level = AllLevels().at(static_cast<size_t>(state.range(0)));
    NavBuildSettings settings;
    // The second argument is used both as the enum value and as the index into kNames below, so
    // the names must stay in the order of NavPartition's values.
    settings.partition = static_cast<NavPartition>(state.range(1));
    int polys = 0;
    for (auto _ : state) {
        NavMeshData d = BuildNavMeshData(level, settings);
        polys = d.polygonCount;
        benchmark::DoNotOptimize(d.bytes.data());
    }
    static const char* kNames[] = {"monotone", "watershed", "layers"};
    state.SetLabel(level.id + " " + kNames[state.range(1)] + " polys=" + std::to_string(polys));
}

// Apply runs this while the benchmarks are being registered, before main, so the level files must
// be readable even when a filter selects other benchmarks. Every level gets partition 0, and "fr"
// also gets 1 and 2 for comparison.
void BuildArgs(benchmark::internal::Benchmark* b) {
    for (int64_t i = 0; i < static_cast<int64_t>(AllLevels().size()); ++i) b->Args({i, 0});
    for (int64_t i = 0; i < static_cast<int64_t>(AllLevels().size()); ++i)
        if (AllLevels()[static_cast<size_t>(i)].id == "fr") b->Args({i, 1})->Args({i, 2});
}
BENCHMARK(BM_BuildNavMesh)->Apply(BuildArgs)->Unit(benchmark::kMillisecond);

// All levels through the worker-thread job, as at load (levels and ground meshes).
void BM_BuildAllLevelsJob(benchmark::State& state) {
    for (auto _ : state) {
        NavBuildJob job(AllLevels(), {}, static_cast<int>(state.range(0)));
        // Waiting inside the loop makes an iteration last until the results are there, not just
        // until the job has started.
        benchmark::DoNotOptimize(job.Wait().size());
    }
    state.SetLabel(std::to_string(AllLevels().size()) + " levels, workers=" + std::to_string(state.range(0)));
}
// Wall-clock time is needed because the building happens on worker threads, whose CPU time the
// benchmark's own thread does not show.
BENCHMARK(BM_BuildAllLevelsJob)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- The grid's capacity pass: 20 x 20 cells x 9 samples ----

void BM_CapacitySamples(benchmark::State& state) {
    NavMesh mesh;
    mesh.AddNavMeshData(FranceData());
    const LevelGround& level = Level("fr");
    // Rounds down to a multiple of the 10 wu cell, so the samples start on a cell edge at or
    // before the level's border: minX = -47 gives -50.
    const float x0 = std::floor(level.minX / 10) * 10, z0 = std::floor(level.minZ / 10) * 10;
    int hits = 0;
    for (auto _ : state) {
        // Reset in every iteration so that the label shows the hits of one pass, at most 3600, and
        // not a running total.
        hits = 0;
        NavMeshHit hit;
        for (int i = 0; i < 20; ++i)
            for (int j = 0; j < 20; ++j)
                for (int ox : {1, 5, 9})
                    for (int oz : {1, 5, 9})
                        hits += mesh.SamplePosition({x0 + 10 * i + ox, 5, z0 + 10 * j + oz}, hit, 0.3f, 1);
        benchmark::DoNotOptimize(hits);
    }
    state.SetLabel("fr, 3600 samples, hits=" + std::to_string(hits));
}
BENCHMARK(BM_CapacitySamples)->Unit(benchmark::kMillisecond);

// ---- SetDestination: plan a short trip at once ----

void BM_SetDestination(benchmark::State& state) {
    NavMesh mesh;
    mesh.AddNavMeshData(FranceData());
    NavAgentSystem agents(mesh);
    std::vector<Vec3> pts = StandingPoints(mesh, Level("fr"), 1024, 7);
    std::vector<NavAgentId> ids;
    for (Vec3 p : pts) ids.push_back(agents.Create(p));
    Lcg rng{11};
    size_t i = 0, complete = 0, calls = 0;
    for (auto _ : state) {
        // The mask wraps the index and works only because 1024, the number of agents, is a power
        // of two: call 1024 is back at agent 0. No Update runs here, so the agents are not stepped
        // between calls.
        NavAgentId id = ids[i++ & 1023];
        complete += agents.SetDestination(id, ShortTrip(agents.Position(id), rng)) == NavPathStatus::Complete;
        ++calls;
    }
    // The max avoids a division by zero if the loop never ran.
    state.counters["complete%"] =
        100.0 * static_cast<double>(complete) / static_cast<double>(std::max<size_t>(calls, 1));
    state.SetLabel("fr, trips within 8 wu");
}
BENCHMARK(BM_SetDestination)->Unit(benchmark::kMicrosecond);

// ---- Frame step: N agents, 10% walking at any time ----

void BM_AgentLayerUpdate(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    NavMesh mesh;
    mesh.AddNavMeshData(FranceData());
    NavAgentSystem agents(mesh);
    std::vector<Vec3> pts = StandingPoints(mesh, Level("fr"), n, 3);
    std::vector<NavAgentId> ids;
    Lcg rng{5};
    for (Vec3 p : pts) {
        NavAgentParams params;
        // Next stays below 1, so the product truncates to 0..97 and the priority falls in 1..98; a
        // draw of 0.5 gives 50.
        params.avoidancePriority = 1 + static_cast<int>(rng.Next() * 98);
        ids.push_back(agents.Create(p, params));
    }
    // Every walker that arrives hands the walk to a random standing agent, so 10% keep walking.
    std::vector<uint32_t> walking;
    // Starts a trip for the given slot or, failing that, for random ones, and returns the slot
    // that took it. It loops until one succeeds, so some standing agent must be able to walk.
    auto startTrip = [&](uint32_t slot) {
        for (;;) {
            NavAgentId id = ids[slot];
            // The first HasPath test keeps an agent from being listed twice in walking; the second
            // rejects a trip that was accepted but left no path to follow.
            if (!agents.HasPath(id) &&
                agents.SetDestination(id, ShortTrip(agents.Position(id), rng)) != NavPathStatus::Invalid &&
                agents.HasPath(id))
                return slot;
            slot = static_cast<uint32_t>(rng.Next() * static_cast<float>(n)) % n;
        }
    };
    // Slots 0, 10, 20 and so on: 4000 agents give 400 walkers. A slot already taken by an earlier
    // random pick is passed over by startTrip.
    for (size_t k = 0; k < n / 10; ++k) walking.push_back(startTrip(static_cast<uint32_t>(k * 10)));
    auto frame = [&] {
        agents.Update(kDt);
        // By reference, so an arrived walker's entry is overwritten in place and the number of
        // walkers stays n / 10. The planning of the new trip counts towards the frame.
        for (auto& w : walking)
            if (!agents.HasPath(ids[w]))
                w = startTrip(static_cast<uint32_t>(rng.Next() * static_cast<float>(n)) % n);
    };
    for (int f = 0; f < 120; ++f) frame();  // settle into the steady state
    for (auto _ : state) frame();
    state.counters["walking"] = static_cast<double>(agents.WalkingCount());
    state.SetLabel("ours, fr");
}
BENCHMARK(BM_AgentLayerUpdate)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

// ---- Frame step as the game drives it: every agent reads its remaining distance every frame ----

// N agents; `migrants` of them walk long trips across the level (a new one on arrival, as a migrant
// that cannot find a place does for ever), 10% of the others walk short trips. Every agent's
// remaining distance is read once per frame, as the people's arrival tests do; the reads and the
// re-planning are inside the timing.
void BM_AgentLayerGameFrame(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    // Must be smaller than n: startTrip takes a remainder by n - migrants, which must not be zero.
    // Slots below this number are the migrants.
    const size_t migrants = static_cast<size_t>(state.range(1));
    NavMesh mesh;
    mesh.AddNavMeshData(FranceData());
    NavAgentSystem agents(mesh);
    std::vector<Vec3> pts = StandingPoints(mesh, Level("fr"), n, 3);
    const std::vector<Vec3> far = StandingPoints(mesh, Level("fr"), 4096, 17);
    std::vector<NavAgentId> ids;
    Lcg rng{5};
    for (Vec3 p : pts) {
        NavAgentParams params;
        params.avoidancePriority = 1 + static_cast<int>(rng.Next() * 98);
        ids.push_back(agents.Create(p, params));
    }
    auto longTrip = [&](size_t i) {
        agents.SetDestination(ids[i], far[static_cast<size_t>(rng.Next() * 4096) & 4095]);
    };
    for (size_t i = 0; i < migrants; ++i) longTrip(i);
    std::vector<uint32_t> walking;
    auto startTrip = [&](uint32_t slot) {
        for (;;) {
            NavAgentId id = ids[slot];
            // Migrants are left out, since the frame hands them their long trips itself.
            if (slot >= migrants && !agents.HasPath(id) &&
                agents.SetDestination(id, ShortTrip(agents.Position(id), rng)) != NavPathStatus::Invalid &&
                agents.HasPath(id))
                return slot;
            // Draws among the non-migrants only: with n = 6000, 600 migrants and a draw of 0.5,
            // the slot is 600 + 2700 = 3300.
            slot = static_cast<uint32_t>(migrants +
                                         static_cast<size_t>(rng.Next() * static_cast<float>(n - migrants)) %
                                             (n - migrants));
        }
    };
    // One in ten of the non-migrants: n = 6000 with 600 migrants starts slots 600 to 5990, which
    // is 540 walkers.
    for (size_t k = migrants; k + 10 <= n; k += 10) walking.push_back(startTrip(static_cast<uint32_t>(k)));
    double sum = 0;
    auto frame = [&] {
        agents.Update(kDt);
        for (size_t i = 0; i < n; ++i) {
            const float left = agents.RemainingDistance(ids[i]);
            // Summed and handed to DoNotOptimize after the loop, so the compiler cannot drop the
            // reads being measured.
            sum += left;
            if (i < migrants && left < 1.0f) longTrip(i);
        }
        for (auto& w : walking)
            if (!agents.HasPath(ids[w])) w = startTrip(static_cast<uint32_t>(migrants));
    };
    for (int f = 0; f < 120; ++f) frame();  // settle into the steady state
    for (auto _ : state) frame();
    benchmark::DoNotOptimize(sum);
    state.counters["walking"] = static_cast<double>(agents.WalkingCount());
    state.SetLabel("ours, fr, every agent reads its remaining distance");
}
BENCHMARK(BM_AgentLayerGameFrame)
    ->Args({1000, 0})
    ->Args({4000, 0})
    ->Args({6000, 0})
    ->Args({6000, 600})
    ->Args({16000, 10000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

// ---- Baseline: the same scene with every agent in one dtCrowd ----

void BM_DtCrowdUpdate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const NavMeshData& data = FranceData();
    // Optional, so that it can be constructed inside the try block and still outlive it; crowd,
    // query and filter below point into it.
    std::optional<bench::BaselineCrowd> baseline;
    NavMesh mesh;
    mesh.AddNavMeshData(data);
    // Same level, count and seed as in the agent layer's benchmarks, so the agents start at the
    // same points.
    std::vector<Vec3> pts = StandingPoints(mesh, Level("fr"), static_cast<size_t>(n), 3);
    try {
        baseline.emplace(data, n);
        // Passing &p.x relies on x, y and z lying next to each other as floats. The returned index
        // is not kept: a fresh crowd fills its slots in order, so agent k stands at pts[k].
        for (Vec3 p : pts) baseline->AddPerson(&p.x);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    dtCrowd* crowd = &baseline->crowd();
    const dtNavMeshQuery* query = crowd->getNavMeshQuery();
    const dtQueryFilter* filter = crowd->getFilter(0);
    // Half extents of the search box: 2 wu sideways and 10 up or down, because ShortTrip returns y
    // = 0 whatever the height of the ground.
    const float ext[3] = {2, 10, 2};
    Lcg rng{5};
    std::vector<Vec3> target(static_cast<size_t>(n));
    auto startTrip = [&](int a) {
        for (;;) {
            const dtCrowdAgent* ag = crowd->getAgent(a);
            if (ag->targetState == DT_CROWDAGENT_TARGET_NONE) {
                Vec3 d = ShortTrip({ag->npos[0], ag->npos[1], ag->npos[2]}, rng);
                dtPolyRef ref = 0;
                float pt[3];
                query->findNearestPoly(&d.x, ext, filter, &ref, pt);
                // A ref of 0 means no polygon was near. The request is only recorded here; dtCrowd
                // plans the path during its update.
                if (ref && crowd->requestMoveTarget(a, ref, pt)) {
                    // Keeps the point on the mesh, not the raw one drawn, since the arrival test
                    // in frame measures the distance to it.
                    target[static_cast<size_t>(a)] = {pt[0], pt[1], pt[2]};
                    return a;
                }
            }
            a = static_cast<int>(rng.Next() * static_cast<float>(n)) % n;
        }
    };
    std::vector<int> walking;
    for (int k = 0; k < n / 10; ++k) walking.push_back(startTrip(k * 10));
    auto frame = [&] {
        crowd->update(kDt, nullptr);
        for (auto& w : walking) {
            const dtCrowdAgent* ag = crowd->getAgent(w);
            Vec3 p{ag->npos[0], ag->npos[1], ag->npos[2]};
            // dtCrowd keeps its target after arrival, so arrival is tested here, on the ground
            // plane only. A failed target also ends the trip, or that walker would stay stuck.
            if (std::hypot(p.x - target[static_cast<size_t>(w)].x, p.z - target[static_cast<size_t>(w)].z) <
                    0.2f ||
                ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
                // Must come before startTrip, which accepts only agents whose target state is
                // NONE; without it this agent could never be picked again.
                crowd->resetMoveTarget(w);
                w = startTrip(static_cast<int>(rng.Next() * static_cast<float>(n)) % n);
            }
        }
    };
    for (int f = 0; f < 120; ++f) frame();
    for (auto _ : state) frame();
    state.SetLabel("dtCrowd baseline, fr");
}
// 16000 agents still fit under the 16,383 cap of one crowd. The 300 iterations cover 5 s of
// simulated time.
BENCHMARK(BM_DtCrowdUpdate)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
