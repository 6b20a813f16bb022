// The upgrade button: price and level labels, the unaffordable look, the advertisement offer after 3 s
// of game time unable to pay, and the rewarded advertisement that grants a level for free.

#include "ui/buy_button.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "framework/time_manager.h"
#include "ui/hud_fixture.h"

namespace game::testing {
namespace {

// Runs a BuyButton frame by frame against a level, a balance and a price held in the fixture's own
// fields. Bind gives the button getters that read those fields and a claim callback that only
// notes whether the claim was free, so no claim here charges money or raises the level. A test
// changes a field, calls Step so the button sees it, then checks the look and the claims.
// Advertisement results arrive only when a test answers the pending request by hand.
class BuyButtonTest : public EconomyTest {
protected:
    BuyButtonTest() {
        canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        button = MakeBuyButton("Button", &canvas->transform());
    }
    void Bind() {
        // The getters capture this and not copies, so a later change to a field reaches the button
        // without binding again.
        button->SetData([this] { return level; }, [this] { return money; }, [this] { return cost; },
                        [this](bool free) { claims.push_back(free); });
    }
    void Step(int frames = 1) { loop.Run(frames, kDt); }
    bool Gray() const { return button->gray[0]->enabled(); }
    bool OfferShows() const {
        // The offer takes the price's place: both advertisement images must be on and the price
        // tag switched off.
        return button->adIcon->enabled() && button->adBg->enabled() && !button->priceTag->activeSelf();
    }

    engine::GameObject* canvas = nullptr;
    BuyButton* button = nullptr;
    // 400 against 500 starts each test unable to pay.
    int32_t level = 0, money = 400, cost = 500;
    std::vector<bool> claims;
};

TEST_F(BuyButtonTest, DoesNothingUntilItHasData) {
    // 50 frames are 5 s, past the 3 s limit, yet the timer stays at 0 because the button is
    // disabled until it gets its data.
    Step(50);
    EXPECT_FALSE(button->enabled());
    EXPECT_EQ(button->costText->text(), "");
    EXPECT_EQ(button->poorTimer(), 0.0f);
    Bind();
    EXPECT_TRUE(button->enabled());
    Step();
    EXPECT_EQ(button->costText->text(), "500");
    EXPECT_EQ(button->levelText->text(), "Lv. 1");
}

TEST_F(BuyButtonTest, AfterThreeSecondsUnableToPayTheOfferReplacesThePrice) {
    Bind();
    Step(30);  // 3.0 s: the offer needs strictly more
    EXPECT_TRUE(Gray());
    EXPECT_FALSE(button->adOn());
    EXPECT_TRUE(button->priceTag->activeSelf());
    // Frame 31 brings the time to 3.1 s, the first value above the limit.
    Step();
    EXPECT_TRUE(button->adOn());
    EXPECT_TRUE(OfferShows());
    EXPECT_FALSE(Gray()) << "the overlays go off with the offer";
}

TEST_F(BuyButtonTest, OnlyGameTimeCountsAndShortStretchesAddUp) {
    Bind();
    std::shared_ptr<TimeHandle> pause = TimeManager::PauseGame(0);
    Step(60);
    EXPECT_FALSE(button->adOn()) << "nothing accrues while paused";
    // The bound allows for one 0.1 s frame counted before the pause takes hold, but not for two.
    EXPECT_LE(button->poorTimer(), 0.15f) << "nothing accrues while paused";
    pause->EaseOut(0);
    money = 600;
    Step(2);
    money = 400;
    for (int i = 0; i < 3; ++i) {
        Step(9);  // unable to pay for 0.9 s
        money = 600;
        Step(5);
        money = 400;
    }
    // Three stretches of 0.9 s make 2.7 s, still under 3 s even with 0.15 s carried over from
    // before.
    EXPECT_FALSE(button->adOn());
    // Another 0.5 s makes at least 3.2 s. Had the affordable gaps reset the timer, this would be
    // far too short.
    Step(5);
    EXPECT_TRUE(button->adOn()) << "the stretches add up";
}

TEST_F(BuyButtonTest, NoOfferWithoutAReadyAdvertisement) {
    ads.rewardedReady = false;
    Bind();
    Step(60);
    EXPECT_FALSE(button->adOn());
    EXPECT_TRUE(Gray());
    ads.rewardedReady = true;
    // One frame is enough once an advertisement is ready, so the 6 s already waited are not lost.
    Step();
    EXPECT_TRUE(button->adOn());
}

TEST_F(BuyButtonTest, MoneyReachingThePriceWithdrawsTheOfferWithABounceThenATapBuys) {
    Bind();
    Step(40);
    ASSERT_TRUE(button->adOn());
    // Exactly the price counts as affordable.
    money = 500;
    Step();
    EXPECT_FALSE(button->adOn());
    EXPECT_TRUE(button->priceTag->activeSelf());
    EXPECT_FALSE(Gray());
    // Withdrawing an offer clears the timer, unlike the short affordable gaps before one appears.
    EXPECT_EQ(button->poorTimer(), 0.0f);
    EXPECT_NE(button->transform().localScale().x, 1.0f) << "bouncing";
    button->OnClick();
    EXPECT_EQ(claims, std::vector<bool>{false});
    EXPECT_TRUE(ads.rewarded.empty());
    Step(10);
    EXPECT_FLOAT_EQ(button->transform().localScale().x, 1.0f) << "back to rest";
}

TEST_F(BuyButtonTest, AnUnaffordableTapWithoutOfferOnlyPunches) {
    Bind();
    Step();
    button->OnClick();
    EXPECT_TRUE(claims.empty());
    EXPECT_TRUE(ads.rewarded.empty());
    // A short frame samples the punch while the button is still small.
    loop.Run(1, 0.02f);
    EXPECT_LT(button->transform().localScale().x, 1.0f) << "the shrink punch";
}

TEST_F(BuyButtonTest, TheOfferPausesForTheAdAndGrantsAFreeLevelOnlyOnSuccess) {
    Bind();
    Step(40);
    ASSERT_TRUE(button->adOn());
    TimedInterstitial::SetAdDelay(60);
    button->OnClick();
    ASSERT_EQ(ads.rewarded.size(), 1u);
    EXPECT_TRUE(button->adInProgress());
    Step();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "paused while the advertisement runs";
    button->OnClick();
    EXPECT_EQ(ads.rewarded.size(), 1u) << "taps are ignored meanwhile";

    // Only the exact word "success" grants the level; this near miss leaves the advertisement
    // pending and the button still waiting for an answer.
    ads.AnswerRewarded("succeeded");
    EXPECT_TRUE(button->adInProgress());
    EXPECT_TRUE(claims.empty());
    ads.AnswerRewarded("success");
    EXPECT_EQ(claims, std::vector<bool>{true});
    EXPECT_FALSE(button->adInProgress());
    Step(2);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);

    // A failed one grants nothing; the pause ends and the offer stays.
    button->OnClick();
    // The recorded claim paid nothing in, so money is still 400 and the offer is still there to
    // tap.
    ASSERT_EQ(ads.rewarded.size(), 2u);
    ads.AnswerRewarded("fail");
    Step(2);
    EXPECT_EQ(claims, std::vector<bool>{true});
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(button->adOn());
}

TEST_F(BuyButtonTest, AButtonDestroyedDuringItsAdvertisementLeavesNoPause) {
    Bind();
    Step(40);
    button->OnClick();
    Step();
    ASSERT_EQ(engine::Time::timeScale(), 0.0f);
    engine::Destroy(&button->gameObject());
    // These frames let the destruction take effect and the pause end with the button.
    Step(3);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    ads.AnswerRewarded("success");  // the callback finds no button and does nothing
    EXPECT_TRUE(claims.empty());
}

}  // namespace
}  // namespace game::testing
