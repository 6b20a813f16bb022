// The HUD: its numbers, the welcome card, the claims of the upgrade buttons, and the first-play tutorial
// that shows the buttons one at a time and holds back courting until mating speed is bought.

#include "ui/game_ui.h"

#include <gtest/gtest.h>

#include "framework/time_manager.h"
#include "ui/hud_fixture.h"

namespace game::testing {
namespace {

// Checks the HUD through what a player sees and does: labels, the welcome card, upgrade claims and
// the tutorial. Gameplay values drive the labels, and a claim raises a level, charges the price
// unless it is free, and advances a static tutorial counter. The running tutorial alternates
// between timed waits and waits for such a claim. Construct reads the panel's activity and the
// tutorial flag, so tests that change either do it beforehand.
TEST(GameUIFormat, ProgressHasOneDecimalAndBirthsAtMostTwo) {
    // 57 / 200 = 0.285, shown as 28.5%. The one decimal stays even when it is zero.
    EXPECT_EQ(GameUI::FormatProgress(57.0f / 200.0f), "28.5%");
    EXPECT_EQ(GameUI::FormatProgress(0.125f), "12.5%");
    EXPECT_EQ(GameUI::FormatProgress(0.0f), "0.0%");
    EXPECT_EQ(GameUI::FormatProgress(1.0f), "100.0%");
    // 2 / 15 = 0.1333, cut to two decimals. Trailing zeros are dropped, so 1.5 stays 1.5 and 3
    // stands alone.
    EXPECT_EQ(GameUI::FormatBirthsPerSecond(2.0f / 15.0f), "0.13 /s");
    EXPECT_EQ(GameUI::FormatBirthsPerSecond(0.0f), "0 /s");
    EXPECT_EQ(GameUI::FormatBirthsPerSecond(1.5f), "1.5 /s");
    EXPECT_EQ(GameUI::FormatBirthsPerSecond(3.0f), "3 /s");
    // Rounding comes before the zeros are dropped: 0.999 becomes 1.00 and then 1.
    EXPECT_EQ(GameUI::FormatBirthsPerSecond(0.999f), "1 /s");
}

TEST_F(HudTest, ShowsPopulationProgressAndBirthsPerSecond) {
    // A goal of 200 turns 30 + 27 = 57 people into a bar filled to 0.285.
    config->levels[0].goal = 200;
    Construct();
    SetPopulation(30, 27);
    EXPECT_EQ(ui->workerCount->text(), "57");
    EXPECT_FLOAT_EQ(ui->progressSlider->fillAmount(), 0.285f);
    EXPECT_EQ(ui->progressText->text(), "28.5%");

    // The rate below depends on this window: 2 births over 15 s give 0.13.
    ASSERT_FLOAT_EQ(Human::BabiesPerSecond().window(), 15.0f);
    Human::BabiesPerSecond().Increase(2);
    EXPECT_EQ(ui->babiesPerSecond->text(), "0.13 /s");
    Step(Frames(15.5f));
    EXPECT_EQ(ui->babiesPerSecond->text(), "0 /s") << "the births leave the window";
}

TEST_F(HudTest, MoneyLabelFollowsEveryAssignmentAndPunchesBackToItsScale) {
    Construct();
    EXPECT_EQ(ui->money->text(), "1000");
    gameplay->EarnMoney(234);
    EXPECT_EQ(ui->money->text(), "1234");
    // Spending is not stopped at zero: 1234 - 1300 = -66. Whoever calls UseMoney must check the
    // balance first if a debt is not wanted.
    gameplay->UseMoney(1300);
    EXPECT_EQ(ui->money->text(), "-66");
    loop.Run(1, 0.02f);
    EXPECT_NE(ui->money->transform().localScale().x, 1.0f) << "punching";
    Step(10);
    EXPECT_FLOAT_EQ(ui->money->transform().localScale().x, 1.0f);
}

TEST_F(HudTest, ALongAmountOfMoneyShrinksToStayOnOneLine) {
    Construct();
    const float designed = ui->money->fontSize();
    struct Case { int32_t money; float size; };
    // Five digits fit at the designed size, and longer amounts scale by 5 over the digit count.
    // The closing one-digit case shows that each size is worked out from the designed one and not
    // from the last shrunken one.
    for (const Case& c : {Case{99999, designed}, Case{120900, designed * 5 / 6}, Case{2000000, designed * 5 / 7},
                          Case{7, designed}}) {
        // Spending the whole balance first makes the payment below land exactly on the case's
        // amount.
        gameplay->UseMoney(gameplay->Money().Value());
        gameplay->EarnMoney(c.money);
        EXPECT_EQ(ui->money->text(), std::to_string(c.money));
        EXPECT_FLOAT_EQ(ui->money->fontSize(), c.size) << c.money;
    }
}

TEST_F(HudTest, EnteringGameShowsTheWelcomeCardForTenSecondsEachTime) {
    MakeServices();
    gameplay->SetTutorialShown(true);
    ui->Construct(*gameplay, *state, *config, ab);
    GoAwayItem* card = ui->welcome.Get();
    EXPECT_FALSE(card->gameObject().activeSelf());
    state->SetState(GameState::Game);
    ASSERT_TRUE(card->gameObject().activeSelf());
    EXPECT_EQ(card->gameObject().GetComponentInChildren<engine::UIText>(true)->text(), "Welcome to United Kingdom!");
    Step(Frames(9.5f));
    EXPECT_TRUE(card->gameObject().activeSelf());
    // 10.7 s in all, which covers the 10 s stay and the card's way out.
    Step(Frames(1.2f));
    EXPECT_FALSE(card->gameObject().activeSelf()) << "sent away after 10 s";
    EXPECT_EQ(GameUI::CoinTarget(), &ui->coinTarget->transform());

    // A win moves on to the next area; the card greets it by name.
    SetPopulation(config->levels[0].goal, 0);
    ASSERT_EQ(state->current(), GameState::Win);
    Step(5);
    EXPECT_FALSE(panel->activeSelf()) << "the HUD hides outside Game";
    // The win has already moved on to the next area, so the next entry into Game greets France.
    state->SetState(GameState::Reload);
    state->SetState(GameState::Game);
    EXPECT_EQ(card->gameObject().GetComponentInChildren<engine::UIText>(true)->text(), "Welcome to France!");
}

TEST_F(HudTest, AnInactiveHudBindsNothing) {
    // Must come before Construct, which binds nothing while the panel is inactive.
    panel->SetActive(false);
    Construct();
    SetPopulation(5, 5);
    EXPECT_EQ(ui->workerCount->text(), "");
    EXPECT_EQ(ui->money->text(), "");
    EXPECT_EQ(GameUI::CoinTarget(), nullptr);
    // No tutorial is set up here, so nothing holds back courting.
    EXPECT_TRUE(Human::datingEnabled);
    EXPECT_FALSE(ui->matingSpeed->hasData());
}

TEST_F(HudTest, ClaimsAdvanceTheTutorialChargeThePriceReadBeforeTheLevelUpUnlessFree) {
    Construct();
    enum class Upgrade { Mating, BabyRate, Aging };
    struct Case {
        Upgrade upgrade;
        bool free;
    };
    const Case cases[] = {
        {Upgrade::Mating, false}, {Upgrade::BabyRate, false}, {Upgrade::Aging, false},
        {Upgrade::Mating, true},  {Upgrade::Aging, true},
    };
    auto price = [&](Upgrade u) {
        return u == Upgrade::Mating     ? gameplay->MatingSpeedCost()
               : u == Upgrade::BabyRate ? gameplay->BabyRateCost()
                                        : gameplay->AgingRateCost();
    };
    auto level = [&](Upgrade u) {
        return u == Upgrade::Mating     ? gameplay->MatingSpeed().Value()
               : u == Upgrade::BabyRate ? gameplay->BabyRate().Value()
                                        : gameplay->Aging().Value();
    };
    // The counter is static, so the test compares against its starting value and does not assume
    // zero.
    int32_t progress = GameUI::tutorialProgress();
    for (const Case& c : cases) {
        // Gives each case its own number in a failure message: a free Aging claim is 2 * 2 + 1 =
        // 5.
        SCOPED_TRACE(static_cast<int>(c.upgrade) * 2 + c.free);
        const int32_t money = gameplay->Money().Value();
        // Read before the claim, because afterwards price() would return the cost of the next
        // level.
        const int32_t cost = price(c.upgrade);
        const int32_t before = level(c.upgrade);
        switch (c.upgrade) {
            case Upgrade::Mating: ui->IncreaseMating(c.free); break;
            case Upgrade::BabyRate: ui->IncreaseBabyRate(c.free); break;
            case Upgrade::Aging: ui->IncreaseAging(c.free); break;
        }
        // Paid and free claims, first purchases and repeats all move the counter by one.
        EXPECT_EQ(GameUI::tutorialProgress(), ++progress);
        EXPECT_EQ(level(c.upgrade), before + 1);
        EXPECT_EQ(gameplay->Money().Value(), c.free ? money : money - cost);
    }
}

TEST_F(HudTest, ButtonsShowTheNextLevelAndItsPrice) {
    Construct();
    // The buttons write their labels during a frame, so they are read only after one.
    Step();
    BuyButton* mating = ui->matingSpeed.Get();
    EXPECT_EQ(mating->levelText->text(), "Lv. 1") << "level 0 reads as 1";
    // The label shows the level plus one, while the price is looked up with the level itself:
    // level 0 reads "Lv. 1" and costs the price for 0.
    EXPECT_EQ(mating->costText->text(), std::to_string(GameplayService::MatingSpeedCostFor(0)));
    EXPECT_EQ(ui->babyRate->costText->text(), std::to_string(GameplayService::BabyRateCostFor(0)));
    EXPECT_EQ(ui->agingRate->costText->text(), std::to_string(GameplayService::AgingRateCostFor(0)));
    ui->IncreaseMating(false);
    Step();
    EXPECT_EQ(mating->levelText->text(), "Lv. 2");
    EXPECT_EQ(mating->costText->text(), std::to_string(GameplayService::MatingSpeedCostFor(1)));
}

// ---- Tutorial ----

class TutorialTest : public HudTest {
protected:
    /// Clicks a button the way a tap does.
    static void Tap(BuyButton* b) { b->gameObject().GetComponent<engine::UIButton>()->OnPointerClick({}); }
};

TEST_F(TutorialTest, ShowsTheButtonsOneAtATimeAndWaitsForEachPurchase) {
    Construct();
    FetchFeatures("");
    EXPECT_FALSE(Human::datingEnabled) << "nobody courts before mating speed is bought";
    BuyButton* mating = ui->matingSpeed.Get();
    BuyButton* baby = ui->babyRate.Get();
    BuyButton* aging = ui->agingRate.Get();

    // Entering Game starts the tutorial, which hides all three buttons at once.
    state->SetState(GameState::Game);
    ASSERT_TRUE(ui->tutorialRunning());
    EXPECT_FALSE(Shown(mating));
    EXPECT_FALSE(Shown(baby));
    EXPECT_FALSE(Shown(aging));

    // The first wait is real time: a paused game does not hold it up.
    std::shared_ptr<TimeHandle> pause = TimeManager::PauseGame(0);
    // Stops one frame short of 5 s, so that the next Step pins down the exact frame on which the
    // button appears.
    Step(Frames(5.0f) - 1);
    EXPECT_FALSE(Shown(mating));
    Step();
    EXPECT_TRUE(Shown(mating));
    EXPECT_TRUE(HintActive(GameUI::kHintMating));
    EXPECT_FALSE(Shown(baby));
    pause->EaseOut(0);

    // Time alone does not move the tutorial past a button; only the purchase does.
    Step(Frames(3.0f));
    EXPECT_TRUE(Shown(mating)) << "waits as long as it takes";
    EXPECT_FALSE(Human::datingEnabled);
    Tap(mating);
    EXPECT_EQ(gameplay->MatingSpeed().Value(), 1);
    // The tap raises the level immediately, but the tutorial notices on the following frame.
    // Courting, the hint and the button's state change only then.
    Step();
    EXPECT_TRUE(Human::datingEnabled);
    EXPECT_FALSE(HintActive(GameUI::kHintMating));
    EXPECT_FALSE(Interactable(mating)) << "inert while the next ones come";

    // The 2 s wait is counted from the frame that noticed the purchase, and the last frame is
    // again taken separately.
    Step(Frames(2.0f) - 1);
    EXPECT_FALSE(Shown(baby));
    Step();
    EXPECT_TRUE(Shown(baby));
    EXPECT_TRUE(HintActive(GameUI::kHintBabyRate));

    EXPECT_FALSE(Human::forceTwins);
    Tap(baby);
    // Buying the baby rate in the tutorial also sets the twins flag, again one frame after the
    // tap.
    Step();
    EXPECT_TRUE(Human::forceTwins) << "the next birth gives twins";
    EXPECT_FALSE(HintActive(GameUI::kHintBabyRate));
    EXPECT_FALSE(Interactable(baby));

    Step(Frames(2.0f));
    EXPECT_TRUE(Shown(aging));
    EXPECT_TRUE(HintActive(GameUI::kHintAging));
    Tap(aging);
    Step();
    EXPECT_FALSE(HintActive(GameUI::kHintAging));
    // With the last upgrade bought, the two earlier buttons accept taps again.
    EXPECT_TRUE(Interactable(baby));
    EXPECT_TRUE(Interactable(mating));

    // The last wait follows the time scale.
    pause = TimeManager::PauseGame(0);
    // 4 s of paused frames are twice the final wait and still do not end it, unlike the first
    // wait, which runs on real time.
    Step(Frames(4.0f));
    EXPECT_FALSE(gameplay->TutorialShown());
    pause->EaseOut(0);
    // Two spare frames allow for the pause letting go and for the tutorial noticing that its wait
    // is over.
    Step(Frames(2.0f) + 2);
    EXPECT_TRUE(gameplay->TutorialShown());
    EXPECT_FALSE(ui->tutorialRunning());
    EXPECT_FALSE(HintActive(GameUI::kHintPopping)) << "no coin tutorial without NewMechanic";
}

TEST_F(TutorialTest, WithNewMechanicItEndsOnTheFirstBubblePoppedAtStepThree) {
    Construct();
    // The features come as a comma-separated list, and an unrelated name beside NewMechanic does
    // no harm.
    FetchFeatures("Foo,NewMechanic");
    EXPECT_TRUE(ui->showCoinTuto());
    state->SetState(GameState::Game);
    Step(Frames(5.0f));
    // Calls the claim directly, without a tap, so the button's own checks play no part.
    ui->IncreaseMating(false);
    // One frame to notice the claim, then the 2 s wait before the next button.
    Step(Frames(2.0f) + 1);
    ui->IncreaseBabyRate(false);
    Step(Frames(2.0f) + 1);
    ui->IncreaseAging(false);
    Step(Frames(2.0f) + 1);
    ASSERT_TRUE(HintActive(GameUI::kHintPopping));
    Step(Frames(5.0f));
    EXPECT_FALSE(gameplay->TutorialShown()) << "waits for a bubble";
    // Three claims have brought the counter to 3, the step at which the tutorial waits for a
    // bubble.
    ASSERT_EQ(GameUI::tutorialProgress(), 3);
    // Does the counting that a popped bubble would do.
    GameUI::AdvanceTutorial();
    Step();
    // The tutorial is marked as shown right away, while its hint stays active until the shrink
    // ends, within 0.6 s.
    EXPECT_TRUE(gameplay->TutorialShown());
    EXPECT_TRUE(HintActive(GameUI::kHintPopping)) << "shrinks away first";
    Step(Frames(0.6f));
    EXPECT_FALSE(HintActive(GameUI::kHintPopping));
}

TEST_F(TutorialTest, ATutorialCutOffByARestartStartsAgainAtTheNextGame) {
    Construct();
    FetchFeatures("");
    state->SetState(GameState::Game);
    Step(Frames(6.0f));
    ASSERT_TRUE(Shown(ui->matingSpeed.Get()));
    state->SetState(GameState::Reload);  // the area restarts before mating speed was bought
    // Gives the HUD time to shrink and switch off, which is what stops the tutorial.
    Step(5);
    ASSERT_FALSE(panel->activeSelf());
    EXPECT_FALSE(ui->tutorialRunning());
    state->SetState(GameState::Game);
    EXPECT_TRUE(ui->tutorialRunning());
    EXPECT_FALSE(Shown(ui->matingSpeed.Get())) << "from the beginning";
    // The full 5 s wait runs again; the time spent in the cut-off tutorial does not count.
    Step(Frames(5.0f));
    EXPECT_TRUE(Shown(ui->matingSpeed.Get()));
    ui->IncreaseMating(false);
    Step();
    EXPECT_TRUE(Human::datingEnabled);

    // A quick Reload and Game that never hid the HUD leaves the running tutorial alone.
    state->SetState(GameState::Reload);
    // No frame passes between the two states, so the panel is never deactivated and the tutorial
    // keeps its place.
    state->SetState(GameState::Game);
    // The baby rate button comes 2 s after the purchase. A restart would have hidden every button
    // and waited 5 s before showing the first.
    Step(Frames(2.0f));
    EXPECT_TRUE(Shown(ui->babyRate.Get()));
}

TEST_F(TutorialTest, AfterTheTutorialTheCounterIsOutOfReachAndButtonsStay) {
    MakeServices();
    // Set between making the services and constructing the HUD, which decides there whether a
    // tutorial is still due.
    gameplay->SetTutorialShown(true);
    ui->Construct(*gameplay, *state, *config, ab);
    EXPECT_EQ(GameUI::tutorialProgress(), GameUI::kTutorialDone);
    EXPECT_TRUE(Human::datingEnabled);
    state->SetState(GameState::Game);
    // Longer than the tutorial's first 5 s wait, so one started by mistake would still be running,
    // held up by the first purchase.
    Step(Frames(6.0f));
    EXPECT_FALSE(ui->tutorialRunning());
    EXPECT_TRUE(Shown(ui->matingSpeed.Get()));
    EXPECT_TRUE(Shown(ui->agingRate.Get()));
}

}  // namespace
}  // namespace game::testing
