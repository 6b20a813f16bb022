// The local ad service: outcomes per mode, the rewarded countdown card, and delivery on later frames.

#include "services/local_ad_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"

namespace game {
namespace {

// Drives a local ad service with hand-stepped engine frames and checks which outcomes reach the
// callbacks, in which frame, and what the ad card shows meanwhile. A request only queues work: the
// next loop step reports the first status and, in ready mode, brings up a card, which later steps
// count down or close. Each test builds its own loop and service, and recorders collect the
// deliveries so that missing, repeated and early calls all show. Steps last a tenth of a second,
// so fifty of them make up the five-second rewarded countdown.
constexpr float kDt = 0.1f;

/// Records every call an ad callback receives.
struct Recorder {
    // One delivery as it arrived. The frame is read from the engine clock inside the callback, so
    // it tells when the call came and not when the ad was requested.
    struct Call {
        std::string status, text;
        int number;
        int frame;
    };
    std::vector<Call> calls;
    // The returned callback holds a pointer to this recorder, so the recorder must stay in place
    // and alive while a delivery can still come. Several callbacks may be taken from one recorder;
    // their calls then land in one list in order of arrival.
    AdCallback Callback() {
        return [this](const std::string& status, const std::string& text, int number) {
            calls.push_back({status, text, number, engine::Time::frameCount()});
        };
    }
    // Reduces the calls to their statuses, so that one comparison checks number, order and outcome
    // together.
    std::vector<std::string> statuses() const {
        std::vector<std::string> out;
        for (const Call& c : calls) out.push_back(c.status);
        return out;
    }
};

TEST(LocalAdServiceTest, RewardedStartsNextFrameAndPaysAfterFiveRealSeconds) {
    engine::EngineLoop loop;
    LocalAdService ads(loop, LocalAdMode::Ready);
    engine::Time::SetTimeScale(0);  // the game is paused while the ad plays: the card runs on real time
    Recorder rec;
    ASSERT_TRUE(ads.IsRewardedAdReady());
    ads.ShowRewarded(rec.Callback(), "args", 7);
    EXPECT_TRUE(rec.calls.empty()) << "no callback inside the request";
    // The queued request alone makes the service not ready, one frame before the card is up.
    EXPECT_FALSE(ads.IsRewardedAdReady());

    loop.Step(kDt);
    // "succeeded" means only that the ad came up; the reward hangs on the later "success".
    // Asserting the whole list first also guards the indexing of the calls below.
    ASSERT_EQ(rec.statuses(), std::vector<std::string>{"succeeded"});
    EXPECT_EQ(rec.calls[0].text, "args");
    EXPECT_EQ(rec.calls[0].number, 7);
    EXPECT_EQ(ads.card().kind, AdCard::Kind::Rewarded);
    EXPECT_FLOAT_EQ(ads.card().secondsLeft, LocalAdService::kRewardedSeconds);

    // The step that raised the card took nothing off its five seconds, so 49 steps leave 0.1 s and
    // the fiftieth pays. The tolerance below absorbs float rounding.
    loop.Run(49, kDt);  // 4.9 s of countdown
    EXPECT_EQ(rec.calls.size(), 1u);
    EXPECT_NEAR(ads.card().secondsLeft, 0.1f, 1e-4f);
    loop.Step(kDt);
    ASSERT_EQ(rec.statuses(), (std::vector<std::string>{"succeeded", "success"}));
    EXPECT_EQ(rec.calls[1].text, "args");
    EXPECT_EQ(rec.calls[1].number, 7);
    EXPECT_EQ(ads.card().kind, AdCard::Kind::None);
    EXPECT_TRUE(ads.IsRewardedAdReady());

    loop.Run(100, kDt);
    EXPECT_EQ(rec.calls.size(), 2u) << "the outcome comes once";
}

TEST(LocalAdServiceTest, RewardedClosedEarlyDeclines) {
    engine::EngineLoop loop;
    LocalAdService ads(loop, LocalAdMode::Ready);
    Recorder rec;
    ads.ShowRewarded(rec.Callback(), "", 0);
    // The first of the 20 steps brings the card up with its full time; the other 19 count down.
    loop.Run(20, kDt);  // shown for 1.9 s of 5
    // Closing is a flag until the next step: the card is still there right after the request, and
    // the step then delivers "fail" and removes it.
    ads.RequestClose();
    EXPECT_TRUE(ads.card().closeRequested);
    loop.Step(kDt);
    EXPECT_EQ(rec.statuses(), (std::vector<std::string>{"succeeded", "fail"}));
    EXPECT_EQ(ads.card().kind, AdCard::Kind::None);
    // Six more seconds run past the point where the countdown would have paid, proving that a
    // declined ad gives no late reward.
    loop.Run(60, kDt);
    EXPECT_EQ(rec.calls.size(), 2u);
}

// Covers the combinations that deliver a single status. A rewarded ad in ready mode is not in the
// table, since it reports twice and has tests of its own.
TEST(LocalAdServiceTest, ModesDecideEveryOutcome) {
    struct Case {
        LocalAdMode mode;
        bool rewarded;
        bool readyBefore;
        std::vector<std::string> expected;
        AdCard::Kind card;
    };
    const Case cases[] = {
        {LocalAdMode::Ready, false, true, {"success"}, AdCard::Kind::Interstitial},
        {LocalAdMode::None, true, false, {"fail"}, AdCard::Kind::None},
        {LocalAdMode::None, false, false, {"fail"}, AdCard::Kind::None},
        {LocalAdMode::Fail, true, true, {"fail"}, AdCard::Kind::None},  // claims ready, then fails to show
        {LocalAdMode::Fail, false, true, {"fail"}, AdCard::Kind::None},
    };
    for (const Case& c : cases) {
        engine::EngineLoop loop;
        LocalAdService ads(loop, c.mode);
        Recorder rec;
        EXPECT_EQ(ads.IsRewardedAdReady(), c.readyBefore);
        if (c.rewarded)
            ads.ShowRewarded(rec.Callback(), "", 0);
        else
            ads.ShowInterstitial(rec.Callback(), "", 0);
        EXPECT_TRUE(rec.calls.empty());
        loop.Step(kDt);
        EXPECT_EQ(rec.statuses(), c.expected)
            << "mode " << static_cast<int>(c.mode) << " rewarded " << c.rewarded;
        EXPECT_EQ(ads.card().kind, c.card);
        // Ten further seconds also outlast the interstitial card, so its closing must not produce
        // a second call.
        loop.Run(100, kDt);
        EXPECT_EQ(rec.calls.size(), 1u);
    }
}

// An interstitial reports "success" when it comes up, so neither way of closing adds a status: two
// ads give two entries at the end.
TEST(LocalAdServiceTest, InterstitialCardClosesOnRequestOrByItself) {
    engine::EngineLoop loop;
    LocalAdService ads(loop, LocalAdMode::Ready);
    Recorder rec;
    ads.ShowInterstitial(rec.Callback(), "", 0);
    loop.Run(3, kDt);
    ads.RequestClose();
    loop.Step(kDt);
    EXPECT_EQ(ads.card().kind, AdCard::Kind::None);

    ads.ShowInterstitial(rec.Callback(), "", 0);
    loop.Step(kDt);
    EXPECT_EQ(ads.card().kind, AdCard::Kind::Interstitial);
    // The card has no one to close it here; it must be gone within five seconds of coming up.
    loop.Run(50, kDt);
    EXPECT_EQ(ads.card().kind, AdCard::Kind::None);
    EXPECT_EQ(rec.statuses(), (std::vector<std::string>{"success", "success"}));
}

// Requests that meet a pending or visible ad fail on the next step, without disturbing the first
// ad or waiting for their turn.
TEST(LocalAdServiceTest, OneAdAtATimeAndCallbacksMayRequestTheNext) {
    engine::EngineLoop loop;
    LocalAdService ads(loop, LocalAdMode::Ready);
    Recorder first, busy, next;
    // The first ad's decline asks for another one at once, from inside its callback.
    AdCallback firstCallback = [&](const std::string& status, const std::string& text, int number) {
        first.Callback()(status, text, number);
        if (status == "fail") ads.ShowRewarded(next.Callback(), "", 0);
    };
    ads.ShowRewarded(firstCallback, "", 0);
    ads.ShowInterstitial(busy.Callback(), "", 0);  // the rewarded one is about to come up
    loop.Step(kDt);
    EXPECT_EQ(first.statuses(), std::vector<std::string>{"succeeded"});
    EXPECT_EQ(busy.statuses(), std::vector<std::string>{"fail"});
    EXPECT_FALSE(ads.IsRewardedAdReady());
    ads.ShowRewarded(busy.Callback(), "", 0);  // and now it is up
    loop.Step(kDt);
    EXPECT_EQ(busy.statuses(), (std::vector<std::string>{"fail", "fail"}));

    ads.RequestClose();
    loop.Step(kDt);
    EXPECT_EQ(first.statuses(), (std::vector<std::string>{"succeeded", "fail"}));
    EXPECT_TRUE(next.calls.empty()) << "the request made inside a delivery waits for a later frame";
    // The counter still stands at the frame that delivered the decline, which is also the frame of
    // the nested request, so the next ad must report exactly one later.
    const int requestFrame = engine::Time::frameCount();
    loop.Step(kDt);
    ASSERT_EQ(next.statuses(), std::vector<std::string>{"succeeded"});
    EXPECT_EQ(next.calls[0].frame, requestFrame + 1);
    EXPECT_EQ(ads.card().kind, AdCard::Kind::Rewarded);
    EXPECT_FLOAT_EQ(ads.card().secondsLeft, LocalAdService::kRewardedSeconds) << "a fresh countdown";
}

// Both requests fail in the same step, the throwing one first. The exception must end as one
// logged error and not leave the delivery loop, or the second recorder would stay empty.
TEST(LocalAdServiceTest, ThrowingCallbackIsLoggedAndOthersStillArrive) {
    engine::EngineLoop loop;
    LocalAdService ads(loop, LocalAdMode::None);
    engine::LogCapture capture;
    Recorder rec;
    ads.ShowRewarded(
        [](const std::string&, const std::string&, int) { throw std::runtime_error("reward broke"); }, "", 0);
    ads.ShowRewarded(rec.Callback(), "", 0);
    loop.Step(kDt);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "reward broke"), 1);
    EXPECT_EQ(rec.statuses(), std::vector<std::string>{"fail"});
}

// Fail mode claims a rewarded ad is ready yet shows no banner, so the banner cannot be decided by
// that readiness alone.
TEST(LocalAdServiceTest, BannerShowsOnlyWhenAdsAreReady) {
    for (LocalAdMode mode : {LocalAdMode::Ready, LocalAdMode::None, LocalAdMode::Fail}) {
        engine::EngineLoop loop;
        LocalAdService ads(loop, mode);
        EXPECT_FALSE(ads.bannerShown());
        ads.ShowBannerAd();
        EXPECT_EQ(ads.bannerShown(), mode == LocalAdMode::Ready);
    }
}

// Matching is case-sensitive, and unknown or empty text gives an empty result instead of a default
// mode.
TEST(LocalAdServiceTest, ParsesTheCommandLineModes) {
    EXPECT_EQ(ParseLocalAdMode("ready"), LocalAdMode::Ready);
    EXPECT_EQ(ParseLocalAdMode("none"), LocalAdMode::None);
    EXPECT_EQ(ParseLocalAdMode("fail"), LocalAdMode::Fail);
    EXPECT_FALSE(ParseLocalAdMode("Ready"));
    EXPECT_FALSE(ParseLocalAdMode(""));
}

}  // namespace
}  // namespace game
