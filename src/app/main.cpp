// tiny-nations: the game's executable. Parses the command line, then runs the game.

#include <cstdio>
#include <exception>

#include "app/command_line.h"
#include "app/game_app.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "framework/utils/ienumerable_extensions.h"
#include "framework/utils/linq_extensions.h"

int main(int argc, char** argv) {
    game::ParseResult parsed = game::ParseCommandLine(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "tiny-nations: %s\n", parsed.error.c_str());
        return 2;
    }
    const game::CommandLine& opt = parsed.options;
    if (opt.help) {
        std::fputs(game::UsageText().c_str(), stdout);
        return 0;
    }
    // Every random source follows --seed, so a headless run repeats exactly.
    const unsigned long long seed = opt.seed.value_or(game::CommandLine::kDefaultSeed);
    engine::Random::InitState(seed);
    game::IEnumerableExtensions::Generator().Seed(seed ^ 0x5151);
    game::LinqExtensions::Generator().Seed(seed ^ 0xA2A2);
    try {
        game::GameApp app(opt);
        return app.Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tiny-nations: %s\n", e.what());
        return 1;
    }
}
