#include "app/game_app.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "app/autoplay_bot.h"
#include "app/build_info.h"
#include "app/game_scene_loader.h"
#include "app/screenshot_moment.h"
#include "app/view_metrics.h"
#include "app/stop_signals.h"
#include "content/game_scene.h"
#include "content/intro_scene.h"
#include "debug/debug_key_source.h"
#include "debug/debug_options.h"
#include "economy/assets_dir.h"
#include "economy/game_config.h"
#include "economy/game_state_service.h"
#include "economy/gameplay_service.h"
#include "economy/outside_services.h"
#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/log.h"
#include "engine/inject/container.h"
#include "engine/nav/navigation.h"
#include "engine/platform/files.h"
#include "engine_backend/platform/sdl_audio_output.h"
#ifdef __EMSCRIPTEN__
#include "engine_backend/web/web_audio_output.h"
#endif
#include "engine_backend/platform/sdl_native_bridge.h"
#include "engine_backend/platform/window_shell.h"
#include "engine_backend/render/gl/gl_scene_renderer.h"
#include "engine_backend/ui/options_panel_view.h"
#include "engine/render/screen.h"
#include "engine/ui/options_panel.h"
#include "events/hazard_stats.h"
#include "events/speedup_area.h"
#include "framework/ab_manager.h"
#include "framework/saved_value.h"
#include "game/composition_root.h"
#include "population/human.h"
#include "services/local_ad_service.h"
#include "services/local_analytics_log.h"
#include "services/local_remote_config_service.h"
#include "ui/bonus_button.h"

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
    // Before the container too: the settings made in it switch the output. Windowed runs only; headless
    // ones keep the silent default.
    std::unique_ptr<engine::IAudioOutput> audio;
    LocalAdService ads;
    LocalRemoteConfigService remoteConfig;
    LocalAnalyticsLog analytics;
    std::shared_ptr<GameConfig> config;
    engine::Container container;
    std::unique_ptr<CompositionRoot> root;
    std::unique_ptr<GameScene> scene;                        // null while the intro plays
    std::unique_ptr<GameSceneLoader> sceneLoader;            // runs with an intro only
    std::unique_ptr<AutoplayBot> bot;
    std::unique_ptr<engine::WindowShell> shell;               // windowed runs only
    std::unique_ptr<engine::GlSceneRenderer> sceneRenderer;  // needs the shell's context: declared after it
    BubbleHudWatch bubbleWatch;                              // bubbles drawn over the HUD's buttons
    std::optional<MomentFocus> moment;                       // the --screenshot-on moment, once it came
    std::unique_ptr<KeyScript> keys;                         // --keys
    bool quitAsked = false;                                  // the debug panel's A/B switch ends the run
    engine::DisposablePtr winCounter;
    engine::DisposablePtr panelOpener;
    std::vector<engine::GameObject*> intro;                  // the bootstrap scene's roots
    int levelsWon = 0;
    double lastFlush = 0;
    RunReport report;
    // A windowed run's clock, kept between frames.
    long long frame = 0;
    double elapsed = 0;
    std::chrono::steady_clock::time_point begin, previous;
    bool drawing = true;  // false while a frame is stepped without being drawn

    // Only a windowed run reads SDL's events, so only it may start the game-controller subsystem, whose
    // signal handlers turn SIGTERM into a quit event.
    State(const CommandLine& o)
        : nativeBridge({}, o.headless ? engine::SdlNativeBridge::Rumble::LogOnly
                                      : engine::SdlNativeBridge::Rumble::Controllers),
          ads(loop, ToAdMode(o.ads)), remoteConfig(loop, o.remoteConfig), analytics(std::nullopt) {}
};

namespace {
// The page has its own output: opening SDL's audio device stalls a threaded page's start, and a browser
// lets sound start only after the player touched the page.
std::unique_ptr<engine::IAudioOutput> MakeAudioOutput() {
#ifdef __EMSCRIPTEN__
    return std::make_unique<engine::WebAudioOutput>();
#else
    return std::make_unique<engine::SdlAudioOutput>();
#endif
}
// A window plays the intro; a headless run only when asked. The page does too only when asked: its
// worker threads reach the files through the main thread, and the bootstrap's background read stalls there.
bool PlaysIntro(const CommandLine& options) {
#ifdef __EMSCRIPTEN__
    return options.intro;
#else
    return !options.headless || options.intro;
#endif
}
// Headless and fixed-step runs wait for the levels' navmeshes on their first frame instead of taking them
// whenever the workers finish, so that a seeded run repeats frame by frame, in a window too (where a
// fixed step also steps frames undrawn, far faster than the workers' wall time).
bool Repeatable(const CommandLine& options) {
    return options.headless || options.dtGiven;
}
}  // namespace

GameApp::GameApp(const CommandLine& options) : options_(options) {
    if (options_.dataDir) engine::files::SetPersistentDataPath(*options_.dataDir);
    engine::files::CreateDirectories(engine::files::PersistentDataPath());
    s_ = std::make_unique<State>(options_);
    engine::SetNativeBridge(&s_->nativeBridge);
    if (!options_.headless) {
        s_->audio = MakeAudioOutput();
        engine::SetAudioOutput(s_->audio.get());
    }
    OutsideServices::SetAds(&s_->ads);
    OutsideServices::SetAnalytics(&s_->analytics);
    OutsideServices::SetRemoteConfig(&s_->remoteConfig);

    const std::string assets = FindAssetsDir();
    s_->config = std::make_shared<GameConfig>(LoadGameConfig(GameConfigPath(assets), assets));
    s_->root = std::make_unique<CompositionRoot>(ShippedGameSettings(s_->config));
    s_->root->Install(s_->container);
    s_->analytics.Initialize();
    DebugOptions::AddFrameworkLiteDependencies(s_->root->gameInstaller.saveSystem());
    DebugOptions::SetVersionText(BuildInfo::Version());
    DebugOptions::SetQuitRequest([this] { s_->quitAsked = true; });
    DebugOptions::Register(engine::OptionsPanel::Instance());
    if (!options_.keys.empty()) {
        std::vector<KeyScript::Press> presses;
        for (const KeyPress& k : options_.keys) presses.push_back({k.key, k.at});
        s_->keys = std::make_unique<KeyScript>(std::move(presses));
    }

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
        s_->loop.AddPhaseCallback(engine::LoopPhase::Render, [this] {
            if (s_->drawing)
                DrawFrame();
            else
                s_->shell->DiscardFrame();
        });
    } else if (options_.screenshot) {
        engine::Log::Warning("--screenshot needs the window; no picture is taken with --headless");
    }
    if (PlaysIntro(options_)) {
        // The bootstrap: the intro plays while the outlines are read in the background; the game scene
        // comes in when the intro is over. Headless runs go straight in, so their timings stay the same.
        std::shared_ptr<const GameConfig> config = s_->config;
        s_->sceneLoader = std::make_unique<GameSceneLoader>(
            [config, assets] { return GameScene::ReadLevels(*config, assets); },
            [this](std::vector<engine::LevelGround> grounds, bool replace) { LetInGameScene(std::move(grounds), replace); });
        s_->intro = IntroScene::Build(*s_->sceneLoader).roots;
    } else {
        s_->scene = std::make_unique<GameScene>(*s_->config, assets, Repeatable(options_));
        s_->container.InjectScene(s_->loop.scene());
    }
    // Every run starts focused; in a window, the shell reports later changes from SDL.
    s_->loop.NotifyFocus(true);

    GameStateService& state = s_->container.Resolve<GameStateService>();
    s_->winCounter = state.state().Subscribe([this](const GameState& g) {
        if (g == GameState::Win) ++s_->levelsWon;
    });
    if (options_.autoplay) s_->bot = std::make_unique<AutoplayBot>(state);
    if (options_.screenshotOn == ScreenshotMoment::Debug)
        // The panel over the game, not over the loading map: opened when play first starts.
        s_->panelOpener = state.state().Subscribe([](const GameState& g) {
            if (g == GameState::Game && !engine::OptionsPanel::Instance().open())
                engine::OptionsPanel::Instance().SetOpen(true);
        });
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

void GameApp::LetInGameScene(std::vector<engine::LevelGround> grounds, bool replace) {
    engine::Log::Info("the game scene comes in at " + std::to_string(engine::Time::timeAsDouble()) + " s");
    if (replace)
        for (engine::GameObject* root : s_->intro) engine::Destroy(root);
    s_->intro.clear();
    s_->scene = std::make_unique<GameScene>(*s_->config, std::move(grounds), Repeatable(options_));
    s_->container.InjectScene(s_->loop.scene());
}

bool GameApp::NavMeshFailed() const {
    return s_->scene && !s_->scene->navMeshFailure().empty();
}

GameApp::~GameApp() {
    DebugOptions::AddFrameworkLiteDependencies(nullptr);
    DebugOptions::SetQuitRequest(nullptr);
    if (s_) {
        OutsideServices::SetAds(nullptr);
        OutsideServices::SetAnalytics(nullptr);
        OutsideServices::SetRemoteConfig(nullptr);
        engine::SetNativeBridge(nullptr);
        engine::SetAudioOutput(nullptr);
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
    const ViewSizes view = MeasureView(s_->loop.scene());
    r.medianPersonPx = view.medianPersonPx;
    r.minBubblePx = view.minBubblePx;
    r.bubbleHudOverlapFrames = s_->bubbleWatch.overlapFrames();
    r.bubbleFrames = s_->bubbleWatch.bubbleFrames();
    const HazardStats& hazards = HazardStats::Get();
    r.hazardsAnnounced = hazards.announced;
    r.hazardsSpawned = hazards.spawned;
    r.hazardDeaths = hazards.deaths;
    r.heroesSummoned = hazards.heroesSummoned;
    r.bonusesTaken = BonusButton::BonusesTaken();
    r.speedupTaps = SpeedupArea::AcceptedTaps();
    r.heroFlights = hazards.heroFlights;
    r.heroesCalled = hazards.heroesCalled;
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
    engine::DrawOptionsPanel(engine::OptionsPanel::Instance());
    shell.DrawInterface();
}

void GameApp::RunHeadless(RunReport& report) {
    const double dt = options_.dt;
    long long frame = 0;
    double elapsed = 0;
    const long long defaultFrames = 600;  // a headless run with no stop given ends after 10 s of game
    while (!StopSignals::Requested() && !s_->quitAsked) {
        if (options_.frames && frame >= *options_.frames) break;
        if (options_.seconds && elapsed >= *options_.seconds) break;
        if (!options_.frames && !options_.seconds && frame >= defaultFrames) break;
        auto start = std::chrono::steady_clock::now();
        if (s_->bot) s_->bot->BeforeFrame();
        if (s_->keys) s_->keys->BeforeFrame(elapsed);
        s_->loop.Step(static_cast<float>(dt));
        if (s_->sceneLoader) s_->sceneLoader->Poll();
        auto end = std::chrono::steady_clock::now();
        report.AddFrame(std::chrono::duration<double, std::milli>(end - start).count());
        // No bubble watch here: it looks at what is drawn, and a scan of the scene every frame would cost
        // a headless run most of its time.
        elapsed += dt;
        ++frame;
        if (NavMeshFailed()) break;
    }
    report.frames = frame;
    report.seconds = elapsed;
}

bool GameApp::WindowedFrame(bool draw) {
    using Clock = std::chrono::steady_clock;
    engine::WindowShell& shell = *s_->shell;
    if (s_->frame == 0) s_->begin = s_->previous = Clock::now();
    if (shell.quitRequested() || StopSignals::Requested() || s_->quitAsked) return false;
    if (options_.frames && s_->frame >= *options_.frames) return false;
    if (options_.seconds && s_->elapsed >= *options_.seconds) return false;
    const Clock::time_point start = Clock::now();
    shell.PollEvents();
    if (shell.quitRequested()) return false;
    s_->drawing = draw;
    // Even an undrawn frame is an ImGui frame: widgets may be submitted during Update.
    shell.BeginFrame();
    if (s_->bot) s_->bot->BeforeFrame();
    if (s_->keys) s_->keys->BeforeFrame(s_->elapsed);
    // The first frame has no previous one to measure from; it counts as one frame at 60 Hz. A long gap (a
    // hidden page, a stalled machine) is clamped by the loop as any long frame is.
    double delta = s_->frame == 0 ? 1.0 / 60.0 : std::chrono::duration<double>(start - s_->previous).count();
    if (options_.dtGiven) delta = options_.dt;
    s_->previous = start;
    s_->loop.Step(static_cast<float>(delta));
    if (s_->sceneLoader) s_->sceneLoader->Poll();
    s_->report.AddFrame(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    ++s_->frame;
    if (options_.report) s_->bubbleWatch.Check(s_->loop.scene());
    if (NavMeshFailed()) return false;
    // On a fixed step the run's clock is the game's, so that --seconds means what it means headless.
    if (options_.dtGiven)
        s_->elapsed += delta;
    else
        s_->elapsed = std::chrono::duration<double>(Clock::now() - s_->begin).count();
    if (options_.screenshotOn) {
        // The state just drawn is the moment: stop here, so the picture taken after the run shows it.
        GameplayService& economy = s_->container.Resolve<GameplayService>();
        const int population = economy.MalePopulation().Value() + economy.FemalePopulation().Value();
        s_->moment = FindMoment(*options_.screenshotOn, s_->loop.scene(), population, options_.screenshotPeople);
        if (s_->moment && !draw) {
            // A frame stepped undrawn: the moment must still be what is on screen when the run ends.
            shell.BeginFrame();
            DrawFrame();
        }
        if (s_->moment) return false;
    }
    if (draw) shell.Present();  // outside the frame time: it may wait for the display
    return true;
}

void GameApp::RecreateGraphics() {
    // The renderer's old objects go first: the shell then clears what deleting dead names reports.
    s_->sceneRenderer.reset();
    s_->shell->RecreateGraphics();
    try {
        s_->sceneRenderer = std::make_unique<engine::GlSceneRenderer>();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("the scene cannot be drawn again: ") + e.what());
    }
}

void GameApp::NotifyVisible(bool visible) {
    s_->loop.NotifyFocus(visible);
    if (!visible) engine::files::FlushDurable();
}

bool GameApp::DisplayFrame() {
    using Clock = std::chrono::steady_clock;
    bool going = WindowedFrame(true);
    if (!options_.dtGiven) return going;
    const Clock::time_point start = Clock::now();
    while (going && std::chrono::duration<double, std::milli>(Clock::now() - start).count() < kCatchUpMilliseconds)
        going = WindowedFrame(false);
    return going;
}

int GameApp::Run() {
    if (s_->shell) {
        while (DisplayFrame()) {
        }
    } else {
        RunHeadless(s_->report);
    }
    return Finish();
}

int GameApp::Finish() {
    RunReport& report = s_->report;
    if (s_->shell) {
        report.frames = s_->frame;
        report.seconds = s_->elapsed;
    }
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
    const std::string navMeshFailure = s_->scene ? s_->scene->navMeshFailure() : std::string();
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
