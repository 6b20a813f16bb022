// tiny-nations: the game's executable. Parses the command line, sets up the engine and runs frames.

#include <cstdio>

#include "app/command_line.h"
#include "engine/core/engine_loop.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/files.h"

int main(int argc, char** argv) {
    game::ParseResult parsed = game::ParseCommandLine(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "tiny-nations: %s\n", parsed.error.c_str());
        return 2;
    }
    const game::CommandLine& opt = parsed.options;
    if (opt.help) {
        std::fputs(game::UsageText(), stdout);
        return 0;
    }
    if (opt.dataDir) engine::files::SetPersistentDataPath(*opt.dataDir);
    engine::Random::InitState(opt.seed.value_or(1));

    if (!opt.headless) {
        std::fprintf(stderr, "tiny-nations: the window is not available in this build yet; use --headless\n");
        return 2;
    }
    engine::EngineLoop loop;
    loop.NotifyFocus(true);
    long long frame = 0;
    double elapsed = 0;
    while (true) {
        if (opt.frames && frame >= *opt.frames) break;
        if (opt.seconds && elapsed >= *opt.seconds) break;
        if (!opt.frames && !opt.seconds && frame >= 600) break;  // an unbounded headless run needs a stop
        loop.Step(opt.dt);
        elapsed += opt.dt;
        ++frame;
    }
    loop.NotifyQuit();
    engine::files::FlushDurable();
    return 0;
}
