#include "app/game_app.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "app/autoplay_bot.h"
#include "app/screenshot_moment.h"
#include "app/stop_signals.h"
#include "content/game_scene.h"
#include "economy/assets_dir.h"
#include "economy/game_config.h"
#include "economy/game_state_service.h"
#include "economy/gameplay_service.h"
#include "economy/outside_services.h"
#include "engine/core/engine_loop.h"
#include "engine/core/log.h"
#include "engine/inject/container.h"
#include "engine/nav/navigation.h"
#include "engine/platform/files.h"
#include "engine_backend/platform/sdl_native_bridge.h"
#include "engine_backend/platform/window_shell.h"
#include "engine_backend/render/gl/gl_scene_renderer.h"
#include "engine/render/screen.h"
#include "events/hazard_stats.h"
#include "framework/ab_manager.h"
#include "framework/saved_value.h"
#include "game/composition_root.h"
#include "population/human.h"
#include "services/local_ad_service.h"
#include "services/local_analytics_log.h"
#include "services/local_remote_config_service.h"

namespace game {
namespace {
constexpr double kDurableFlushSeconds = 1.0;  // at most one fsync batch per second of real time
constexpr engine::Color kSea{0.18f, 0.46f, 0.68f, 1};  // the clear colour when no scene can be drawn

LocalAdMode ToAdMode(AdsMode mode) {
    switch (mode) {
        case AdsMode::Ready: return LocalAdMode::Ready;
        case AdsMode::None: return LocalAdMode::None;
        case AdsMode::Fail: return LocalAdMode::Fail;
    }
    return LocalAdMode::Ready;
}
}  // namespace

/// Everything a run owns, in construction order (destroyed in reverse).
struct GameApp::State {
    engine::EngineLoop loop;
    engine::Navigation navigation{loop};
    // Before the container: the haptics made in it keep a reference to the bridge.
    engine::SdlNativeBridge nativeBridge;
    LocalAdService ads;
    LocalRemoteConfigService remoteConfig;
    LocalAnalyticsLog analytics;
    std::shared_ptr<GameConfig> config;
    engine::Container container;
    std::unique_ptr<CompositionRoot> root;
    std::unique_ptr<GameScene> scene;
    std::unique_ptr<AutoplayBot> bot;
    std::unique_ptr<engine::WindowShell> shell;               // windowed runs only
    std::unique_ptr<engine::GlSceneRenderer> sceneRenderer;  // needs the shell's context: declared after it
    std::optional<MomentFocus> moment;                       // the --screenshot-on moment, once it came
    engine::DisposablePtr winCounter;
    int levelsWon = 0;
    double lastFlush = 0;

    // Only a windowed run reads SDL's events, so only it may start the game-controller subsystem, whose
    // signal handlers turn SIGTERM into a quit event.
    State(const CommandLine& o)
        : nativeBridge({}, o.headless ? engine::SdlNativeBridge::Rumble::LogOnly
                                      : engine::SdlNativeBridge::Rumble::Controllers),
          ads(loop, ToAdMode(o.ads)), remoteConfig(loop, o.remoteConfig), analytics(std::nullopt) {}
};

GameApp::GameApp(const CommandLine& options) : options_(options) {
    if (options_.dataDir) engine::files::SetPersistentDataPath(*options_.dataDir);
    engine::files::CreateDirectories(engine::files::PersistentDataPath());
    s_ = std::make_unique<State>(options_);
    engine::SetNativeBridge(&s_->nativeBridge);
    OutsideServices::SetAds(&s_->ads);
    OutsideServices::SetAnalytics(&s_->analytics);
    OutsideServices::SetRemoteConfig(&s_->remoteConfig);

    const std::string assets = FindAssetsDir();
    s_->config = std::make_shared<GameConfig>(LoadGameConfig(GameConfigPath(assets), assets));
    s_->root = std::make_unique<CompositionRoot>(ShippedGameSettings(s_->config));
    s_->root->Install(s_->container);
    s_->analytics.Initialize();

    if (!options_.headless) {
        engine::WindowShell::Options window;
        // A fixed step is for runs that should be quick and repeatable: no waiting for the display.
        window.frameCap = !options_.dtGiven;
        s_->shell = std::make_unique<engine::WindowShell>(s_->loop, window);
        try {
            s_->sceneRenderer = std::make_unique<engine::GlSceneRenderer>();
        } catch (const std::exception& e) {
            // The interface still works without the 3D view; say why the map is missing.
            engine::Log::Error(std::string("the scene cannot be drawn: ") + e.what());
        }
        s_->loop.AddPhaseCallback(engine::LoopPhase::Render, [this] { DrawFrame(); });
    } else if (options_.screenshot) {
        engine::Log::Warning("--screenshot needs the window; no picture is taken with --headless");
    }
    s_->scene = std::make_unique<GameScene>(*s_->config, assets, options_.headless);
    s_->container.InjectScene(s_->loop.scene());
    // Every run starts focused; in a window, the shell reports later changes from SDL.
    s_->loop.NotifyFocus(true);

    GameStateService& state = s_->container.Resolve<GameStateService>();
    s_->winCounter = state.state().Subscribe([this](const GameState& g) {
        if (g == GameState::Win) ++s_->levelsWon;
    });
    if (options_.autoplay) s_->bot = std::make_unique<AutoplayBot>(state);
    s_->loop.AddPhaseCallback(engine::LoopPhase::EndOfFrame, [this] {
        // Wall time, not the run's clock: a headless run's seconds go by hundreds of times faster, and
        // durability is about what a power cut would take, which real time measures.
        const double now =
            std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        if (now - s_->lastFlush < kDurableFlushSeconds) return;
        s_->lastFlush = now;
        engine::files::FlushDurable();
    });
    s_->loop.AddFocusListener([](bool focused) {
        if (!focused) engine::files::FlushDurable();
    });
}

GameApp::~GameApp() {
    if (s_) {
        OutsideServices::SetAds(nullptr);
        OutsideServices::SetAnalytics(nullptr);
        OutsideServices::SetRemoteConfig(nullptr);
        engine::SetNativeBridge(nullptr);
    }
}

void GameApp::FillReport(RunReport& r) {
    GameplayService& economy = s_->container.Resolve<GameplayService>();
    r.levelsWon = s_->levelsWon;
    r.saveErrors = SavedValue<>::FailedWrites();
    r.unlockedAreas = economy.unlockedAreas().Value();
    r.currentArea = r.unlockedAreas.empty() ? "" : r.unlockedAreas.back();
    r.population = economy.MalePopulation().Value() + economy.FemalePopulation().Value();
    r.money = economy.Money().Value();
    std::vector<Human*> people;
    s_->loop.scene().FindObjectsOfType(people);
    r.alive = static_cast<int>(std::count_if(people.begin(), people.end(), [](Human* h) { return h->alive(); }));
    r.errors = engine::Log::ErrorCount();
    const HazardStats& hazards = HazardStats::Get();
    r.hazardsAnnounced = hazards.announced;
    r.hazardsSpawned = hazards.spawned;
    r.hazardDeaths = hazards.deaths;
    r.heroesSummoned = hazards.heroesSummoned;
    const ABManager& ab = s_->container.Resolve<ABManager>();
    if (ab.loaded()) {
        const RemoteValue* features = ab.values().Find("features");
        r.features = features ? features->ToString() : std::string();
    }
}

void GameApp::DrawFrame() {
    engine::WindowShell& shell = *s_->shell;
    if (s_->sceneRenderer)
        s_->sceneRenderer->Render(s_->loop.scene(), shell.drawableWidth(), shell.drawableHeight());
    else
        shell.Clear(kSea);
    shell.DrawInterface();
}

void GameApp::RunHeadless(RunReport& report) {
    const double dt = options_.dt;
    long long frame = 0;
    double elapsed = 0;
    const long long defaultFrames = 600;  // a headless run with no stop given ends after 10 s of game
    while (!StopSignals::Requested()) {
        if (options_.frames && frame >= *options_.frames) break;
        if (options_.seconds && elapsed >= *options_.seconds) break;
        if (!options_.frames && !options_.seconds && frame >= defaultFrames) break;
        auto start = std::chrono::steady_clock::now();
        if (s_->bot) s_->bot->BeforeFrame();
        s_->loop.Step(static_cast<float>(dt));
        auto end = std::chrono::steady_clock::now();
        report.AddFrame(std::chrono::duration<double, std::milli>(end - start).count());
        elapsed += dt;
        ++frame;
        if (!s_->scene->navMeshFailure().empty()) break;
    }
    report.frames = frame;
    report.seconds = elapsed;
}

void GameApp::RunWindowed(RunReport& report) {
    using Clock = std::chrono::steady_clock;
    engine::WindowShell& shell = *s_->shell;
    const Clock::time_point begin = Clock::now();
    Clock::time_point previous = begin;
    long long frame = 0;
    double elapsed = 0;
    while (!shell.quitRequested() && !StopSignals::Requested()) {
        if (options_.frames && frame >= *options_.frames) break;
        if (options_.seconds && elapsed >= *options_.seconds) break;
        const Clock::time_point start = Clock::now();
        shell.PollEvents();
        if (shell.quitRequested()) break;
        shell.BeginFrame();
        if (s_->bot) s_->bot->BeforeFrame();
        // The first frame has no previous one to measure from; it counts as one frame at 60 Hz.
        double delta = frame == 0 ? 1.0 / 60.0 : std::chrono::duration<double>(start - previous).count();
        if (options_.dtGiven) delta = options_.dt;
        previous = start;
        s_->loop.Step(static_cast<float>(delta));
        report.AddFrame(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        ++frame;
        if (!s_->scene->navMeshFailure().empty()) break;
        // On a fixed step the run's clock is the game's, so that --seconds means what it means headless.
        if (options_.dtGiven)
            elapsed += delta;
        else
            elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
        if (options_.screenshotOn) {
            // The state just drawn is the moment: stop here, so the picture taken after the run shows it.
            s_->moment = FindMoment(*options_.screenshotOn, s_->loop.scene());
            if (s_->moment) break;
        }
        shell.Present();  // outside the frame time: it may wait for the display
    }
    report.frames = frame;
    report.seconds = elapsed;
}

int GameApp::Run() {
    RunReport report;
    if (s_->shell)
        RunWindowed(report);
    else
        RunHeadless(report);
    if (StopSignals::Requested())
        engine::Log::Info(std::string("stopping on ") + strsignal(StopSignals::Signal()) + ", as asked");
    // A signal ends the run as a closed window does: the game hears focus loss and quit, and saves.
    s_->loop.NotifyFocus(false);
    s_->loop.NotifyQuit();
    engine::files::FlushDurable();
    if (s_->moment) {
        // Window pixels to the drawable's (the picture's) pixels; they differ on a high-DPI display.
        const double sx = static_cast<double>(s_->shell->drawableWidth()) / engine::Screen::width();
        const double sy = static_cast<double>(s_->shell->drawableHeight()) / engine::Screen::height();
        report.screenshotFocus = RunReport::Point{s_->moment->screen.x * sx, s_->moment->screen.y * sy};
    }
    if (options_.report) {
        FillReport(report);
        report.Write(*options_.report);
    }
    // No area could start without its navmesh: bad content, like an unreadable level at start-up.
    const std::string navMeshFailure = s_->scene->navMeshFailure();
    if (!navMeshFailure.empty()) {
        std::fprintf(stderr, "tiny-nations: %s\n", navMeshFailure.c_str());
        return 1;
    }
    // A headless run is a test or a tuning run: one that could not save must not look like a success.
    if (!s_->shell && SavedValue<>::FailedWrites() > 0) {
        std::fprintf(stderr, "tiny-nations: %lld saved-value writes failed (the warnings say which); progress was not saved\n",
                     static_cast<long long>(SavedValue<>::FailedWrites()));
        return 1;
    }
    if (options_.screenshotOn && !s_->moment) {
        std::fprintf(stderr, "tiny-nations: the %s moment did not come within the run; no screenshot taken\n",
                     MomentName(*options_.screenshotOn));
        return 1;
    }
    if (s_->shell && options_.screenshot) {
        // Taken after everything is saved, so that a bad path costs nothing but the picture. The last frame
        // is on screen and its back buffer is gone: the same state is drawn once more.
        s_->shell->BeginFrame();
        DrawFrame();
        s_->shell->SaveScreenshot(*options_.screenshot);
    }
    return 0;
}

}  // namespace game
