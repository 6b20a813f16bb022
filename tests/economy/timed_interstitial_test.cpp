// Timed interstitials: counted in game time during play after the tutorial, restarted by rewarded
// requests, switched off by a negative delay, and the pause they hold while the ad runs.

#include "economy/timed_interstitial.h"

#include <gtest/gtest.h>

#include "economy/economy_fixture.h"
#include "economy/offline_earnings.h"
#include "engine/core/game_object.h"
#include "engine/platform/files.h"
#include "framework/ab_manager.h"
#include "services/local_remote_config_service.h"

namespace game::testing {
namespace {

// Starts each test in the one situation where the timer counts: state Game with the tutorial
// shown. The timer itself is made separately, so a test can first put a remote config file in
// place. Elapsed time comes from loop frames of 0.1 s, and advertisements stay open until the test
// answers them.
class TimedInterstitialTest : public EconomyTest {
protected:
    TimedInterstitialTest() {
        MakeServices();
        gameplay->SetTutorialShown(true);
        state->SetState(GameState::Game);
    }
    // The order follows the dependencies: the AB manager reads the remote config, and the timer
    // takes its delay through the AB manager.
    void MakeTimer() {
        remoteConfig = std::make_unique<LocalRemoteConfigService>(loop);
        ab = std::make_unique<ABManager>(*remoteConfig);
        ab->Construct("");
        timer = engine::GameObject::Create("TimedInterstitial")->AddComponent<TimedInterstitial>();
        timer->Construct(*state, *gameplay, *ab);
    }
    /// Plays `seconds` of real time in frames of kDt.
    void Play(float seconds) { loop.Run(static_cast<int>(seconds / kDt + 0.5f), kDt); }

    // Declared before `ab`, which refers to it, so that it is destroyed after it.
    std::unique_ptr<LocalRemoteConfigService> remoteConfig;
    std::unique_ptr<ABManager> ab;
    TimedInterstitial* timer = nullptr;
};

TEST_F(TimedInterstitialTest, AnInterstitialComesAfterALittleOverTheDelayOfPlayAndPausesUntilItEnds) {
    MakeTimer();
    Play(59.9f);
    EXPECT_TRUE(ads.interstitials.empty());
    // Brings the total to 60.2 s, just over the default delay of 60 s.
    Play(0.3f);
    ASSERT_EQ(ads.interstitials.size(), 1u);
    EXPECT_EQ(ads.interstitials[0].argsString, "");
    EXPECT_EQ(ads.interstitials[0].argsInt, 0);
    EXPECT_LT(TimedInterstitial::timer(), 0.15f) << "restarted (the pause starts on the next recalculation)";
    loop.Run(1, kDt);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(timer->adInProgress());

    // Far longer than the delay, but at time scale 0 no game time passes, so no second request can
    // pile up behind the open advertisement.
    Play(100);
    EXPECT_EQ(ads.interstitials.size(), 1u) << "a paused game counts nothing";
    ads.AnswerInterstitial("fail");  // the outcome is not looked at
    loop.Run(1, kDt);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(timer->adInProgress());
}

TEST_F(TimedInterstitialTest, ARewardedRequestRestartsTheCount) {
    MakeTimer();
    Play(50);
    // Without the restart the total would be 109.8 s after the next stretch, well past the delay;
    // with it the count stands at 59.8 s.
    TimedInterstitial::ResetTimer();
    Play(59.8f);
    EXPECT_TRUE(ads.interstitials.empty());
    Play(0.4f);
    EXPECT_EQ(ads.interstitials.size(), 1u);
}

TEST_F(TimedInterstitialTest, TheOfflineEarningsAdOfferRestartsTheCount) {
    MakeTimer();
    Play(50);
    auto* offline = engine::GameObject::Create("Offline")->AddComponent<OfflineEarnings>();
    offline->Construct(*gameplay, *state);
    // Constructing the pop-up stamped the present, so an hour on the test clock is enough for the
    // focus event to open it.
    clock.Advance(engine::TimeSpan::FromHours(1));
    loop.NotifyFocus(true);
    offline->OnClick(true);
    // No frame runs after the press, so the count reads exactly zero if the request for the
    // rewarded advertisement restarted it.
    EXPECT_FLOAT_EQ(TimedInterstitial::timer(), 0.0f);
}

// Each stretch lasts 70 s, longer than the delay, and breaks a single condition while the others
// hold: first the state, then the tutorial, then the sign of the delay. The count stays at zero
// and does not merely hold back the advertisement.
TEST_F(TimedInterstitialTest, NothingCountsOutsidePlayBeforeTheTutorialOrWithANegativeDelay) {
    MakeTimer();
    state->SetState(GameState::Win);
    Play(70);
    gameplay->SetTutorialShown(false);
    state->SetState(GameState::Game);
    Play(70);
    gameplay->SetTutorialShown(true);
    TimedInterstitial::SetAdDelay(-1);
    Play(70);
    EXPECT_TRUE(ads.interstitials.empty());
    EXPECT_FLOAT_EQ(TimedInterstitial::timer(), 0.0f);
}

TEST_F(TimedInterstitialTest, TheSpeedBonusCountsFaster) {
    MakeTimer();
    engine::Time::SetTimeScale(3);
    // 20.1 s of real time at three times the speed is 60.3 s of game time.
    Play(20.1f);
    EXPECT_EQ(ads.interstitials.size(), 1u) << "60 s of game time";
}

TEST_F(TimedInterstitialTest, TheRemoteDelayReplacesTheDefaultOnceItArrives) {
    engine::files::WriteAtomic(dataDir.path() + "/remote_config.json", R"({"adDelay": 12.5})");
    MakeTimer();
    EXPECT_FLOAT_EQ(TimedInterstitial::AdDelay(), 60.0f) << "until the fetch ends";
    // The extra frame leaves room for the fetched value to reach the timer after the fetch itself
    // ends.
    loop.Run(LocalRemoteConfigService::kFetchFrames + 1, kDt);
    EXPECT_FLOAT_EQ(TimedInterstitial::AdDelay(), 12.5f);
}

TEST_F(TimedInterstitialTest, ThePauseEndsEvenIfTheTimerIsGoneWhenTheAdCloses) {
    MakeTimer();
    Play(60.2f);
    ASSERT_EQ(ads.interstitials.size(), 1u);
    // The component is gone before the answer arrives, so ending the pause must not depend on it.
    // Otherwise the game would stay frozen at time scale 0.
    engine::Destroy(&timer->gameObject());
    loop.Run(1, kDt);
    ads.AnswerInterstitial("success");
    loop.Run(1, kDt);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace game::testing
