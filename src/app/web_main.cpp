// tiny-nations in the browser: the page (web/shell.html) turns its address into the command line and has
// read the data folder from IndexedDB before this starts. The game then runs one frame per animation frame
// of the page; the run's end hands its report to the page.

#include <SDL.h>
#include <emscripten.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/command_line.h"
#include "app/game_app.h"
#include "engine/core/random.h"
#include "engine_backend/web/browser_page.h"
#include "framework/utils/ienumerable_extensions.h"
#include "framework/utils/linq_extensions.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kSyncSeconds = 1.0;            // the data folder reaches IndexedDB at most once a second
constexpr const char* kReportPath = "/tmp/report.json";

/// The page's run: the game and when its data folder was last copied to IndexedDB.
struct WebRun {
    game::CommandLine options;
    std::unique_ptr<game::GameApp> app;
    Clock::time_point lastSync = Clock::now();
    bool ended = false;
    bool hidden = false;
};

std::string ReadReport(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void End(WebRun& run, int code) {
    run.ended = true;
    emscripten_cancel_main_loop();
    const std::string report = run.options.report ? ReadReport(*run.options.report) : std::string();
    engine::BrowserPage::Finish(code, report);
}

void Frame(void* arg) {
    WebRun& run = *static_cast<WebRun*>(arg);
    try {
        // One picture per animation frame; on a fixed step the frames in between are stepped undrawn.
        if (!run.app->DisplayFrame()) {
            End(run, run.app->Finish());
            return;
        }
        if (std::chrono::duration<double>(Clock::now() - run.lastSync).count() >= kSyncSeconds) {
            run.lastSync = Clock::now();
            engine::BrowserPage::SyncData();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tiny-nations: %s\n", e.what());
        End(run, 1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    game::ParseResult parsed = game::ParseCommandLine(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "tiny-nations: %s\n", parsed.error.c_str());
        engine::BrowserPage::Finish(2, "");
        return 0;
    }
    static WebRun run;
    run.options = parsed.options;
    // The page's file system: content and fonts packed with the page, saves in the IndexedDB folder.
    setenv("TN_ASSETS_DIR", "/assets", 0);
    if (run.options.headless) {
        std::fprintf(stderr, "tiny-nations: the browser build always draws; --headless is for the desktop build\n");
        engine::BrowserPage::Finish(2, "");
        return 0;
    }
    if (!run.options.dataDir) run.options.dataDir = engine::BrowserPage::kDataDir;
    if (!run.options.report) run.options.report = kReportPath;
    const unsigned long long seed = run.options.seed.value_or(game::CommandLine::kDefaultSeed);
    engine::Random::InitState(seed);
    game::IEnumerableExtensions::Generator().Seed(seed ^ 0x5151);
    game::LinqExtensions::Generator().Seed(seed ^ 0xA2A2);
    try {
        run.app = std::make_unique<game::GameApp>(run.options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tiny-nations: %s\n", e.what());
        engine::BrowserPage::Finish(1, "");
        return 0;
    }
    // A hidden page does not run, whatever a browser does with a hidden tab's animation frames: what was
    // saved at the hide is what IndexedDB holds. The first frame back is clamped as any long frame is.
    engine::BrowserPage::SetVisibilityListener([](bool visible) {
        // A hide comes twice when a tab closes (visibilitychange, then pagehide).
        if (!run.app || run.ended || run.hidden == !visible) return;
        run.hidden = !visible;
        run.app->NotifyVisible(visible);
        if (visible) {
            emscripten_resume_main_loop();
        } else {
            emscripten_pause_main_loop();
            engine::BrowserPage::SyncData();
        }
    });
    engine::BrowserPage::SetContextRestoredListener([] {
        if (!run.app || run.ended) {
            // The page starts again from the save; say why, or a reload looks like a failed restore.
            std::fprintf(stderr, "tiny-nations: the WebGL context came back when no game was running\n");
            return false;
        }
        try {
            run.app->RecreateGraphics();
            return true;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tiny-nations: %s\n", e.what());
            return false;
        }
    });
    // 0: the browser's animation frames; false: main returns and the page keeps the program alive.
    emscripten_set_main_loop_arg(Frame, &run, 0, false);
    return 0;
}
