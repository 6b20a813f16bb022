// The frame loop's own overhead: many objects, one trivial Update each.

#include <benchmark/benchmark.h>

#include "engine/core/engine_loop.h"

namespace {

/// The cheapest possible per-frame work, so the loop's own cost is what is measured.
class Tick : public engine::Component {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

/// A component without per-frame work: it must cost nothing per frame.
class Idle : public engine::Component {};

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
    engine::EngineLoop loop;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) engine::GameObject::Create("o")->AddComponent<Tick>();
    loop.Step(1.0f / 60);
    for (auto _ : state) loop.Step(1.0f / 60);
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithIdleComponents(benchmark::State& state) {
    engine::EngineLoop loop;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) engine::GameObject::Create("o")->AddComponent<Idle>();
    loop.Step(1.0f / 60);
    for (auto _ : state) loop.Step(1.0f / 60);
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
