// tiny-nations: the game's executable. Parses the command line, then runs the game.

#include <SDL.h>

#include <cstdio>
#include <exception>

#include "app/build_info.h"
#include "app/command_line.h"
#include "app/game_app.h"
#include "app/stop_signals.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "framework/build_number_container.h"
#include "framework/resources.h"
#include "framework/utils/ienumerable_extensions.h"
#include "framework/utils/linq_extensions.h"

int main(int argc, char** argv) {
    // Before any part of SDL starts: its own SIGINT/SIGTERM handlers would turn a signal into a quit event
    // that a headless run never reads. Ours below stop every kind of run. Overriding, so that no environment
    // variable brings SDL's back.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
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
    if (opt.version) {
        std::printf("tiny-nations %s (build %d)\n", game::BuildInfo::Version(), game::BuildInfo::Number());
        return 0;
    }
    // The build number the build wrote travels with the program as its resource.
    game::Resources::Register(game::BuildNumberContainer::kResourcePath,
                              game::BuildNumberContainer::ResourceText(game::BuildInfo::Number()));
    // Every random source follows --seed, so a headless run repeats exactly.
    const unsigned long long seed = opt.seed.value_or(game::CommandLine::kDefaultSeed);
    engine::Random::InitState(seed);
    game::IEnumerableExtensions::Generator().Seed(seed ^ 0x5151);
    game::LinqExtensions::Generator().Seed(seed ^ 0xA2A2);
    try {
        game::StopSignals::Install();
        game::GameApp app(opt);
        return app.Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tiny-nations: %s\n", e.what());
        return 1;
    }
}
