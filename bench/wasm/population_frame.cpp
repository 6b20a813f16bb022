// population_frame: the game's headless simulation frame with 4,000 people (half of them courting) living
// on the real "fr" level, single thread, as bench/population_bench measures it, in a plain program that
// builds both natively and to wasm (no Google Benchmark there). scripts/bench-wasm runs both in one go and
// reports the ratio. Prints one JSON line: people, frames, msMean, msP50, msP90, alive.
//
//   population_frame [PEOPLE [FRAMES]]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/person_prefab.h"
#include "population/poppable_bubble.h"
#include "settled_france.h"

namespace {

using Clock = std::chrono::steady_clock;

engine::Prefab Bubble(const std::string& name) {
    return engine::Prefab(name, [name](engine::Scene& scene, engine::Transform* parent) {
        engine::GameObject* b = scene.CreateGameObject(name, parent);
        b->AddComponent<game::PoppableBubble>();
        return b;
    });
}

/// Bubbles without a look: the simulation's cost only.
game::PersonEffectTemplates PlainEffects() {
    game::PersonEffectTemplates effects;
    effects.heartParticles = game::MakeHeartParticlesPrefab();
    effects.coin = game::MakeCoinPrefab();
    effects.birthBubble = Bubble("BirthBubble");
    effects.moneyBubble = Bubble("MoneyBubble");
    return effects;
}

}  // namespace

int main(int argc, char** argv) {
    const int people = argc > 1 ? std::atoi(argv[1]) : 4000;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 600;
    constexpr int kWarmUpFrames = 3600;  // 60 s of game: registrations, migrations and first matings settle
    if (people <= 0 || frames <= 0) {
        std::fprintf(stderr, "usage: population_frame [PEOPLE [FRAMES]]\n");
        return 2;
    }
    try {
        bench::SettledFrance area(people, true, PlainEffects(), "population_frame");
        for (int f = 0; f < kWarmUpFrames; ++f) area.loop().Step(bench::kDt);
        std::vector<double> ms;
        double total = 0;
        for (int f = 0; f < frames; ++f) {
            const Clock::time_point start = Clock::now();
            area.loop().Step(bench::kDt);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            total += ms.back();
        }
        int alive = 0;
        for (game::Human* h : area.People()) alive += h->alive();
        std::printf("{\"people\": %d, \"frames\": %d, \"msMean\": %.4f, \"msP50\": %.4f, \"msP90\": %.4f, "
                    "\"alive\": %d}\n",
                    people, frames, total / frames, bench::Percentile(ms, 0.5), bench::Percentile(ms, 0.9), alive);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "population_frame: %s\n", e.what());
        return 1;
    }
}
