#include "app/game_app.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "app/autoplay_bot.h"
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
#include "game/composition_root.h"
#include "population/human.h"
#include "services/local_ad_service.h"
#include "services/local_analytics_log.h"
#include "services/local_remote_config_service.h"

namespace game {
namespace {
constexpr double kDurableFlushSeconds = 1.0;  // at most one fsync batch per second of real time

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
    LocalAdService ads;
    LocalRemoteConfigService remoteConfig;
    LocalAnalyticsLog analytics;
    std::shared_ptr<GameConfig> config;
    engine::Container container;
    std::unique_ptr<CompositionRoot> root;
    std::unique_ptr<GameScene> scene;
    std::unique_ptr<AutoplayBot> bot;
    engine::DisposablePtr winCounter;
    int levelsWon = 0;
    double lastFlush = 0;

    State(const CommandLine& o)
        : ads(loop, ToAdMode(o.ads)), remoteConfig(loop, o.remoteConfig), analytics(std::nullopt) {}
};

GameApp::GameApp(const CommandLine& options) : options_(options) {
    if (options_.dataDir) engine::files::SetPersistentDataPath(*options_.dataDir);
    engine::files::CreateDirectories(engine::files::PersistentDataPath());
    s_ = std::make_unique<State>(options_);
    OutsideServices::SetAds(&s_->ads);
    OutsideServices::SetAnalytics(&s_->analytics);
    OutsideServices::SetRemoteConfig(&s_->remoteConfig);

    const std::string assets = FindAssetsDir();
    s_->config = std::make_shared<GameConfig>(LoadGameConfig(GameConfigPath(assets), assets));
    s_->root = std::make_unique<CompositionRoot>(GameSettings{s_->config, ""});
    s_->root->Install(s_->container);
    s_->analytics.Initialize();

    s_->scene = std::make_unique<GameScene>(*s_->config, assets, options_.headless);
    s_->container.InjectScene(s_->loop.scene());
    // Focus arrives once at start when headless; the window shell reports it from SDL otherwise.
    s_->loop.NotifyFocus(true);

    GameStateService& state = s_->container.Resolve<GameStateService>();
    s_->winCounter = state.state().Subscribe([this](const GameState& g) {
        if (g == GameState::Win) ++s_->levelsWon;
    });
    if (options_.autoplay) s_->bot = std::make_unique<AutoplayBot>(state);
    s_->loop.AddPhaseCallback(engine::LoopPhase::EndOfFrame, [this] {
        double now = engine::Time::unscaledTimeAsDouble();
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
    }
}

void GameApp::FillReport(RunReport& r) {
    GameplayService& economy = s_->container.Resolve<GameplayService>();
    r.levelsWon = s_->levelsWon;
    r.unlockedAreas = economy.unlockedAreas().Value();
    r.currentArea = r.unlockedAreas.empty() ? "" : r.unlockedAreas.back();
    r.population = economy.MalePopulation().Value() + economy.FemalePopulation().Value();
    r.money = economy.Money().Value();
    std::vector<Human*> people;
    s_->loop.scene().FindObjectsOfType(people);
    r.alive = static_cast<int>(std::count_if(people.begin(), people.end(), [](Human* h) { return h->alive(); }));
    r.errors = engine::Log::ErrorCount();
}

int GameApp::Run() {
    RunReport report;
    const double dt = options_.dt;
    long long frame = 0;
    double elapsed = 0;
    const long long defaultFrames = 600;  // a headless run with no stop given ends after 10 s of game
    while (true) {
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
    }
    report.frames = frame;
    report.seconds = elapsed;
    s_->loop.NotifyFocus(false);
    s_->loop.NotifyQuit();
    engine::files::FlushDurable();
    if (options_.report) {
        FillReport(report);
        report.Write(*options_.report);
    }
    return 0;
}

}  // namespace game
