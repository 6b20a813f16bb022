#pragma once
// What the economy's tests share: a fresh data folder, an engine loop, a fixed wall clock, recording
// outside services, and the three core services over a small three-area config.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "economy/debug_service.h"
#include "economy/game_state_service.h"
#include "economy/gameplay_service.h"
#include "economy/outside_services.h"
#include "economy/timed_interstitial.h"
#include "engine/core/context.h"
#include "engine/core/engine_loop.h"
#include "engine/core/time.h"
#include "engine/platform/clock.h"
#include "engine/platform/files.h"
#include "services/ad_service.h"
#include "services/analytics_service.h"
#include "support/scratch_data_dir.h"

namespace game::testing {

/// An ad service that records every request and answers only when the test says so.
class ScriptedAdService final : public IAdService {
public:
    struct Request {
        AdCallback callback;
        std::string argsString;
        int argsInt;
    };
    bool rewardedReady = true;
    std::vector<Request> rewarded, interstitials;
    int banners = 0;

    bool IsRewardedAdReady() const override { return rewardedReady; }
    void ShowRewarded(AdCallback callback, std::string argsString, int argsInt) override {
        rewarded.push_back({std::move(callback), std::move(argsString), argsInt});
    }
    void ShowInterstitial(AdCallback callback, std::string argsString, int argsInt) override {
        interstitials.push_back({std::move(callback), std::move(argsString), argsInt});
    }
    void ShowBannerAd() override { ++banners; }

    /// Calls the last rewarded request's callback with `status`.
    void AnswerRewarded(const std::string& status) {
        const Request& r = rewarded.back();
        r.callback(status, r.argsString, r.argsInt);
    }
    void AnswerInterstitial(const std::string& status) {
        const Request& r = interstitials.back();
        r.callback(status, r.argsString, r.argsInt);
    }
};

/// Records the analytics events.
class RecordingAnalytics final : public IAnalyticsService {
public:
    struct Event {
        std::string kind, level, subLevel;
        int score;
    };
    std::vector<Event> events;
    void Initialize() override { events.push_back({"init", "", "", 0}); }
    void OnLevelStart(const std::string& level, const std::string& subLevel) override {
        events.push_back({"start", level, subLevel, 0});
    }
    void OnLevelComplete(const std::string& level, const std::string& subLevel, int score) override {
        events.push_back({"complete", level, subLevel, score});
    }
};

/// uk (goal 10), fr (goal 20), de (goal 30); mating 10 s falling by 1 s then 0.5 s per level, aging 2 s
/// falling by 0.5 s then 0.25 s.
inline std::shared_ptr<GameConfig> SmallConfig() {
    auto config = std::make_shared<GameConfig>();
    config->matureAge = 5;
    config->matingSpeed = {10.0f, -1.0f, 0.5f};
    config->agingSpeed = {2.0f, -0.5f, 0.5f};
    config->pathingFailDuration = 5;
    config->levels = {{"United Kingdom", "uk", 10, "levels/uk.json"},
                      {"France", "fr", 20, "levels/fr.json"},
                      {"Germany", "de", 30, "levels/de.json"}};
    return config;
}

/// Loop, clock, outside services and the three services, made in the order the container makes them.
class EconomyTest : public ::testing::Test {
protected:
    static constexpr float kDt = 0.1f;

    EconomyTest() {
        previousClock_ = engine::SetWallClock(&clock);
        previousAds_ = OutsideServices::SetAds(&ads);
        previousAnalytics_ = OutsideServices::SetAnalytics(&analytics);
        engine::Context::ResetForTests();  // ad delay and count, screen, HUD link: as at start-up
    }
    ~EconomyTest() override {
        OutsideServices::SetAds(previousAds_);
        OutsideServices::SetAnalytics(previousAnalytics_);
        engine::SetWallClock(previousClock_);
    }

    /// Makes the services; the config may be changed before.
    void MakeServices() {
        debug = std::make_unique<DebugService>();
        state = std::make_unique<GameStateService>(*debug);
        gameplay = std::make_unique<GameplayService>();
        gameplay->Construct(*state, *config);
    }
    /// Adds people until the current area's counters read male + female.
    void SetPopulation(int32_t male, int32_t female) {
        gameplay->MalePopulation().SetValue(male);
        gameplay->FemalePopulation().SetValue(female);
    }
    std::vector<std::string> Unlocked() { return gameplay->unlockedAreas().Value(); }

    testing::ScratchDataDir dataDir{"spine"};
    engine::EngineLoop loop;
    engine::ManualWallClock clock;
    ScriptedAdService ads;
    RecordingAnalytics analytics;
    std::shared_ptr<GameConfig> config = SmallConfig();
    std::unique_ptr<DebugService> debug;
    std::unique_ptr<GameStateService> state;
    std::unique_ptr<GameplayService> gameplay;

private:
    engine::IWallClock* previousClock_;
    IAdService* previousAds_;
    IAnalyticsService* previousAnalytics_;
};

}  // namespace game::testing
