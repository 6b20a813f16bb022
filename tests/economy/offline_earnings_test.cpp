// Offline earnings: when the pop-up opens, what it offers, the pause it holds, and its two buttons.

#include "economy/offline_earnings.h"

#include <gtest/gtest.h>

#include "economy/economy_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace game::testing {
namespace {

using engine::TimeSpan;

// Sets up the pop-up on top of the economy services and plays an absence on the test clock. That
// clock is moved by hand and measures the time away, while loop frames of 0.1 s drive the
// animations and the pause, so hours can pass without running a frame.
class OfflineEarningsTest : public EconomyTest {
protected:
    /// The component on an active object, constructed as the container would.
    void MakePopUp() {
        // Services a test has already made are kept, so upgrades bought beforehand count towards
        // the offer.
        if (!gameplay) MakeServices();
        host = engine::GameObject::Create("OfflineEarnings");
        offline = host->AddComponent<OfflineEarnings>();
        offline->Construct(*gameplay, *state);
    }
    /// Stamps "last online", then lets `away` pass and gives the window focus back.
    void ComeBackAfter(TimeSpan away) {
        // Stamping first makes the absence exactly `away`, whatever the clock did before; the
        // focus event then triggers the check.
        offline->MarkOnline();
        clock.Advance(away);
        loop.NotifyFocus(true);
    }

    // Plain pointers: a test that wants the object gone early hands `host` to engine::Destroy.
    engine::GameObject* host = nullptr;
    OfflineEarnings* offline = nullptr;
};

TEST_F(OfflineEarningsTest, AFirstStartStampsNowAndOpensNothing) {
    engine::LogCapture log;
    MakePopUp();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "OFFLINE"));
    EXPECT_EQ(OfflineEarnings::instance(), offline);
    // With no saved time there is no absence to measure, so the present becomes the stamp and the
    // check that follows finds nothing to pay.
    EXPECT_EQ(offline->lastOnline()->Value(), clock.Now());
    loop.Run(2, kDt);  // the start-up focus check
    EXPECT_FALSE(offline->visible());
    EXPECT_FALSE(offline->popUp()->activeSelf());
}

TEST_F(OfflineEarningsTest, WithoutAFocusEventTheFirstFrameCountsAsTheStartUpFocus) {
    const engine::DateTime twoHoursAgo = clock.Now() + -TimeSpan::FromHours(2);
    engine::files::CreateDirectories(dataDir.path() + "/save6");
    // The stamp has to be on disk before the component is constructed, which is when the saved
    // time is read.
    engine::files::WriteAtomic(dataDir.path() + "/save6/lastOnline", saved_value_codec::Encode(twoHoursAgo));
    MakePopUp();
    EXPECT_FALSE(offline->visible());
    loop.Run(1, kDt);
    EXPECT_TRUE(offline->visible());
    EXPECT_EQ(offline->cash(), 3810);
}

TEST_F(OfflineEarningsTest, TenMinutesAwayOrLessOpensNothing) {
    MakePopUp();
    ComeBackAfter(TimeSpan::FromMinutes(10));
    EXPECT_FALSE(offline->visible());
    // The limit is strict: exactly 10 minutes is not enough. A focus gain that opens nothing
    // leaves the stamp alone, so this second brings the absence to 10 minutes 1 second.
    clock.Advance(TimeSpan::FromSeconds(1));
    loop.NotifyFocus(true);
    EXPECT_TRUE(offline->visible()) << "more than 10 minutes since the stamp";
}

// The offer is the Next5 price of the least upgraded upgrade, times the counted minutes, divided
// by 480. With all levels at 0, two hours give 15,240 x 120 / 480 = 3810.
TEST_F(OfflineEarningsTest, TwoHoursAwayOfferTheLeastUpgradedNext5PricePerMinuteAndPause) {
    MakePopUp();
    ComeBackAfter(TimeSpan::FromHours(2));
    ASSERT_TRUE(offline->visible());
    EXPECT_EQ(offline->timeText(), "Offline for\n2h 0m");
    EXPECT_EQ(offline->countedMinutes(), 120);
    EXPECT_EQ(offline->cash(), 3810) << "120 / 480 x MatingSpeedNext5 (15,240): ties go to mating speed";
    EXPECT_EQ(offline->babiesCountText(), "You earned $3810!");

    // The pause takes hold on the next frame, not in the focus call.
    loop.Run(1, kDt);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "paused while the pop-up is open";
    EXPECT_TRUE(offline->popUp()->activeSelf());
    EXPECT_FLOAT_EQ(offline->yesButton()->transform().localScale().x, 0.0f);
    // The time scale is 0 by now, so these animations can only advance on real time. At 1.5 s the
    // yes button has finished (1.1 s), while the no button starts at 1.8 s and is full at 2.1 s.
    loop.Run(14, kDt);  // 1.5 s of real time
    EXPECT_FLOAT_EQ(offline->popUp()->transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(offline->yesButton()->transform().localScale().x, 1.0f) << "after 0.8 s + 0.3 s";
    EXPECT_FLOAT_EQ(offline->noButton()->transform().localScale().x, 0.0f) << "comes 1 s later";
    loop.Run(10, kDt);
    EXPECT_FLOAT_EQ(offline->noButton()->transform().localScale().x, 1.0f);
}

TEST_F(OfflineEarningsTest, TheCountedTimeIsCappedAtEightHours) {
    MakePopUp();
    ComeBackAfter(TimeSpan::FromMinutes(72 * 60 + 7));
    // The text shows the full 4327 minutes; only the amount is limited to 480 of them, which pays
    // one whole Next5 price.
    EXPECT_EQ(offline->timeText(), "Offline for\n72h 7m");
    EXPECT_EQ(offline->countedMinutes(), 480);
    EXPECT_EQ(offline->cash(), 15240);
}

TEST_F(OfflineEarningsTest, TheLowestLevelPaysAndTiesGoToTheLaterUpgrade) {
    MakeServices();
    gameplay->LevelUpAging();
    gameplay->LevelUpAging();
    gameplay->LevelUpBabyRate();
    // Levels are now mating 1, baby rate 1, aging 2. Mating and baby rate tie for the lowest, and
    // mating speed is the one that pays.
    gameplay->LevelUpMating();
    MakePopUp();
    ComeBackAfter(TimeSpan::FromHours(2));
    EXPECT_EQ(offline->cash(), 11700) << "a quarter of MatingSpeedNext5 at level 1 (46,800)";

    // Collects and closes the first offer; five frames cover the 0.3 s closing before the next
    // absence starts.
    offline->OnClick(false);
    loop.Run(5, kDt);
    gameplay->LevelUpMating();  // mating 2: baby rate is now the lowest
    ComeBackAfter(TimeSpan::FromHours(4));
    EXPECT_EQ(offline->cash(), 19500) << "half of BabyRateNext5 at level 1 (39,000)";
}

// The first press settles the offer, so the repeat pays nothing and the later press for an
// advertisement requests none. Closing must run on real time, because the game is still paused
// while the pop-up shrinks; the time scale returns once it is gone.
TEST_F(OfflineEarningsTest, CollectingPaysOnceClosesOnRealTimeAndEndsThePause) {
    MakePopUp();
    ComeBackAfter(TimeSpan::FromHours(2));
    loop.Run(1, kDt);
    offline->OnClick(false);
    offline->OnClick(false);
    offline->OnClick(true);
    EXPECT_EQ(gameplay->Money().Value(), 1000 + 3810) << "only the first press counts";
    EXPECT_TRUE(ads.rewarded.empty());
    EXPECT_TRUE(offline->visible()) << "closing takes 0.3 s";
    loop.Run(4, kDt);
    EXPECT_FALSE(offline->visible());
    EXPECT_FALSE(offline->popUp()->activeSelf());
    loop.Run(1, kDt);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(OfflineEarningsTest, AWatchedAdvertisementTriplesTheMoneyOthersPayTheBase) {
    struct Case {
        const char* outcome;
        int32_t paid;
    };
    for (const Case& c : {Case{"success", 3 * 3810}, Case{"fail", 3810}}) {
        SCOPED_TRACE(c.outcome);
        // Without this, MakePopUp would keep the previous round's services and their money.
        // Cleared, it builds new ones that start at 1000 in the new folder.
        gameplay.reset();
        testing::ScratchDataDir own{"spine"};
        MakePopUp();
        gameplay->SetMoneyMultiplier(2);
        ComeBackAfter(TimeSpan::FromHours(2));
        loop.Run(1, kDt);

        offline->OnClick(true);
        ASSERT_EQ(ads.rewarded.size(), 1u);
        EXPECT_EQ(ads.rewarded[0].argsString, "");
        EXPECT_EQ(ads.rewarded[0].argsInt, 0);
        // Only the final outcome settles the offer, so this earlier answer must neither pay nor
        // close.
        ads.AnswerRewarded("succeeded");
        EXPECT_TRUE(offline->visible()) << "the start of the ad changes nothing";
        EXPECT_EQ(gameplay->Money().Value(), 1000);
        ads.AnswerRewarded(c.outcome);
        // The tripling and the multiplier stack: a watched advertisement offers 3 x 3810 = 11,430
        // and credits 22,860. The text shows the amount before the multiplier.
        EXPECT_EQ(gameplay->Money().Value(), 1000 + 2 * c.paid) << "the money multiplier applies";
        EXPECT_EQ(offline->babiesCountText(), "You earned $" + std::to_string(c.paid) + "!");
        loop.Run(5, kDt);
        EXPECT_FALSE(offline->visible());
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);

        // The object goes before the next round creates its own, and one frame lets the
        // destruction take effect.
        engine::Destroy(host);
        loop.Run(1, kDt);
        ads.rewarded.clear();
    }
}

TEST_F(OfflineEarningsTest, NoRewardedAdReadyCollectsTheBaseAtOnce) {
    MakePopUp();
    // With no advertisement to show, pressing yes acts like pressing no: the base amount is paid
    // within the call and the player is not left waiting.
    ads.rewardedReady = false;
    ComeBackAfter(TimeSpan::FromHours(2));
    offline->OnClick(true);
    EXPECT_TRUE(ads.rewarded.empty());
    EXPECT_EQ(gameplay->Money().Value(), 1000 + 3810);
}

TEST_F(OfflineEarningsTest, LosingFocusStampsTheTime) {
    MakePopUp();
    clock.Advance(TimeSpan::FromHours(1));
    // Moves the stamp forward by an hour. Without it the return below would count as 65 minutes
    // away and open the pop-up.
    loop.NotifyFocus(false);
    EXPECT_EQ(offline->lastOnline()->Value(), clock.Now());
    clock.Advance(TimeSpan::FromMinutes(5));
    loop.NotifyFocus(true);
    EXPECT_FALSE(offline->visible()) << "five minutes since the focus loss";
}

TEST_F(OfflineEarningsTest, AnInactiveObjectAtInjectionSetsNothingUp) {
    MakeServices();
    host = engine::GameObject::Create("OfflineEarnings");
    // Must come before Construct, which looks at the object's active state. An inactive one
    // neither loads the saved time nor registers itself as the instance.
    host->SetActive(false);
    offline = host->AddComponent<OfflineEarnings>();
    offline->Construct(*gameplay, *state);
    EXPECT_EQ(offline->lastOnline(), nullptr);
    EXPECT_EQ(OfflineEarnings::instance(), nullptr);
}

}  // namespace
}  // namespace game::testing
