// The economy: price table, money, durations, the win check with its unlocked-areas list, restart.

#include "economy/gameplay_service.h"

#include <gtest/gtest.h>

#include <climits>

#include "economy/economy_fixture.h"
#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace game::testing {
namespace {

using engine::LogLevel;
using Strings = std::vector<std::string>;

// A price is 1.25 to the power 5 x level, cut to a whole number and only then multiplied by the
// upgrade's base of 120, 100 or 80. At level 1 the power is about 3.05, so mating costs 3 x 120 =
// 360; scaling first would give 366.
TEST(GameplayPricesTest, PriceTableTruncatesTheSinglePrecisionPowerBeforeScaling) {
    struct Case {
        int32_t level, mating, babies, aging;
    };
    // 1.25^0, ^5, ^10, ^15, ^20, ^50 truncate to 1, 3, 9, 28, 86, 70064.
    const Case cases[] = {
        {0, 120, 100, 80},       {1, 360, 300, 240},        {2, 1080, 900, 720},
        {3, 3360, 2800, 2240},   {4, 10320, 8600, 6880},    {10, 8407680, 7006400, 5605120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(GameplayService::MatingSpeedCostFor(c.level), c.mating);
        EXPECT_EQ(GameplayService::BabyRateCostFor(c.level), c.babies);
        EXPECT_EQ(GameplayService::AgingRateCostFor(c.level), c.aging);
    }
    // Past the int range prices stay at the maximum: a wrapped price could go negative and pay the buyer.
    EXPECT_EQ(GameplayService::CostFor(30, 1), INT32_MAX);
    // The power alone is already past the int range at level 30, so the clamp has to cover both
    // the truncation and the multiplication.
    EXPECT_EQ(GameplayService::CostFor(30, 2), INT32_MAX);
    // Mating prices reach the maximum at level 15, where 120 x 1.25^75 is about 2.2 billion. From
    // level 80 the power no longer fits a float at all, so the clamp must also hold for infinity.
    // Prices may stay equal from one level to the next but never drop.
    for (int32_t level = 0; level < 200; ++level) {
        SCOPED_TRACE(level);
        EXPECT_GT(GameplayService::MatingSpeedCostFor(level), 0);
        EXPECT_GE(GameplayService::MatingSpeedCostFor(level + 1), GameplayService::MatingSpeedCostFor(level));
    }
}

TEST_F(EconomyTest, Next5SumsTheCurrentAndTheFourFollowingPrices) {
    MakeServices();
    EXPECT_EQ(gameplay->MatingSpeedNext5(), 15240);  // 120 x (1 + 3 + 9 + 28 + 86)
    EXPECT_EQ(gameplay->BabyRateNext5(), 12700);
    EXPECT_EQ(gameplay->AgingRateNext5(), 10160);
    gameplay->LevelUpMating();
    EXPECT_EQ(gameplay->MatingSpeed().Value(), 1);
    EXPECT_EQ(gameplay->MatingSpeedCost(), 360);
    EXPECT_EQ(gameplay->MatingSpeedNext5(), 46800);  // 120 x (3 + 9 + 28 + 86 + 264)
    EXPECT_EQ(gameplay->BabyRateNext5(), 12700) << "each upgrade prices its own level";
    // Fifteen more upgrades bring mating to level 16, where the first of the five prices is
    // already INT32_MAX, so a plain int sum would overflow on the second.
    for (int i = 1; i < 16; ++i) gameplay->LevelUpMating();
    EXPECT_EQ(gameplay->MatingSpeedNext5(), INT32_MAX) << "the sum saturates like the prices";
}

TEST_F(EconomyTest, MoneyIsUncheckedAndScaledByTheMultiplier) {
    MakeServices();
    EXPECT_EQ(gameplay->Money().Value(), 1000) << "a fresh install";
    gameplay->UseMoney(950);
    // Spending more than the purse holds is carried out in full: 1000 - 950 - 120 = -70.
    gameplay->UseMoney(120);
    EXPECT_EQ(gameplay->Money().Value(), -70) << "the caller checks affordability";

    gameplay->EarnMoney(20);
    EXPECT_EQ(gameplay->Money().Value(), -50);
    // The multiplier applies to income: 20 is credited as 40, taking -50 to -10.
    gameplay->SetMoneyMultiplier(2);
    gameplay->EarnMoney(20);
    EXPECT_EQ(gameplay->Money().Value(), -10);

    gameplay->SetMoneyMultiplier(1);
    gameplay->EarnMoney(INT32_MAX);
    EXPECT_EQ(gameplay->Money().Value(), INT32_MAX - 10);
    // Only 10 fits below the maximum, so the other 10 is dropped.
    gameplay->EarnMoney(20);
    EXPECT_EQ(gameplay->Money().Value(), INT32_MAX) << "a full purse stays full instead of turning into a debt";
    gameplay->SetMoneyMultiplier(2);
    gameplay->EarnMoney(INT32_MAX);
    EXPECT_EQ(gameplay->Money().Value(), INT32_MAX) << "the multiplied amount saturates too";
    // The multiplier is still 2 here, yet exactly INT32_MAX is taken off: spending is not scaled.
    gameplay->UseMoney(INT32_MAX);
    EXPECT_EQ(gameplay->Money().Value(), 0);
    // The first of these two calls leaves -INT32_MAX, one above the int minimum; the second would
    // go far below it and is clamped.
    gameplay->UseMoney(INT32_MAX);
    gameplay->UseMoney(INT32_MAX);
    EXPECT_EQ(gameplay->Money().Value(), INT32_MIN) << "a debt stops at the int minimum";
}

TEST_F(EconomyTest, MoneyIsSavedUnderItsKey) {
    MakeServices();
    // Nothing asks for a save here: the change itself puts 1000 + 234 on disk as plain decimal
    // text.
    gameplay->EarnMoney(234);
    EXPECT_EQ(engine::files::ReadAll(dataDir.path() + "/save6/money").value_or(""), "1234");
}

// The result is the base plus the step times (1 + r + r^2 + ...), with one term per level, r being
// the third parameter. A zero or negative level adds no term and gives the base itself.
TEST(GameplayDurationsTest, CalculateFinalAddsTheGeometricSumOfTheCurve) {
    const BalanceParameter bs{10.0f, -1.0f, 0.5f};
    EXPECT_FLOAT_EQ(GameplayService::CalculateFinal(bs, 0), 10.0f);
    EXPECT_FLOAT_EQ(GameplayService::CalculateFinal(bs, 1), 9.0f);
    EXPECT_FLOAT_EQ(GameplayService::CalculateFinal(bs, 3), 8.25f);  // 10 - (1 + 0.5 + 0.25)
    EXPECT_FLOAT_EQ(GameplayService::CalculateFinal(bs, -2), 10.0f);
}

TEST_F(EconomyTest, MatingDurationIsCachedPerLevelAndAgingDurationIsNot) {
    MakeServices();
    EXPECT_FLOAT_EQ(gameplay->MatingDuration(), 10.0f);
    EXPECT_FLOAT_EQ(gameplay->AgingDuration(), 2.0f);

    // The config is edited after the services were built, which works because they read it in
    // place. It is also the only way to tell a cached duration from a computed one while the level
    // stays the same.
    config->matingSpeed.baseValue = 20.0f;
    config->agingSpeed.baseValue = 4.0f;
    EXPECT_FLOAT_EQ(gameplay->MatingDuration(), 10.0f) << "same level: the cached value";
    EXPECT_FLOAT_EQ(gameplay->AgingDuration(), 4.0f) << "computed on every call";

    // The level change is what drops the cached value: the new base of 20 takes effect together
    // with the first step of -1, giving 19.
    gameplay->LevelUpMating();
    EXPECT_FLOAT_EQ(gameplay->MatingDuration(), 19.0f) << "a new level recomputes";
    gameplay->LevelUpAging();
    EXPECT_FLOAT_EQ(gameplay->AgingDuration(), 3.5f);
}

// Progress is both populations added together and divided by the area's goal, here 10. It is not
// capped, so 6 + 6 reads 1.2, and it follows the counters in any state. The win additionally needs
// the state to be Game.
TEST_F(EconomyTest, ProgressFollowsTheCountersButOnlyGameCanWin) {
    MakeServices();
    EXPECT_FLOAT_EQ(gameplay->progress(), 0.0f);
    SetPopulation(3, 2);
    EXPECT_FLOAT_EQ(gameplay->progress(), 0.5f);

    SetPopulation(6, 6);  // goal 10 reached while Reload
    EXPECT_FLOAT_EQ(gameplay->progress(), 1.2f);
    state->SetState(GameState::Win);
    // The total is past the goal and a counter changes, so only the state Win stands between this
    // assignment and another unlock.
    gameplay->MalePopulation().SetValue(7);
    EXPECT_EQ(state->current(), GameState::Win);
    EXPECT_EQ(Unlocked(), Strings{"uk"}) << "no win outside Game";
    EXPECT_TRUE(analytics.events.empty());

    state->SetState(GameState::Game);
    gameplay->FemalePopulation().SetValue(7);
    EXPECT_EQ(state->current(), GameState::Win);
    EXPECT_EQ(Unlocked(), (Strings{"uk", "fr"}));
}

// A win runs in a fixed order: the next area is added to the list, Win is published, and only
// after its listeners return are the counters, levels and money set to the next area's start. Code
// that listens for Win can therefore still read the finished area's economy, but must not expect
// the values to last.
TEST_F(EconomyTest, WinUnlocksTheNextAreaAndStartsItsEconomyAfterTheWinListeners) {
    MakeServices();
    gameplay->LevelUpMating();
    gameplay->LevelUpBabyRate();
    gameplay->LevelUpAging();
    // The three upgrades above cost nothing by themselves, since charging is up to the caller, so
    // the purse holds 1000 + 500.
    gameplay->EarnMoney(500);
    SetPopulation(5, 4);
    state->SetState(GameState::Game);

    int32_t moneyAtWin = 0, maleAtWin = 0;
    Strings unlockedAtWin;
    // Values are copied inside the listener because they are overwritten before the assignment
    // that triggers the win returns.
    auto watch = state->state().Subscribe([&](const GameState& s) {
        if (s != GameState::Win) return;
        moneyAtWin = gameplay->Money().Value();
        maleAtWin = gameplay->MalePopulation().Value();
        unlockedAtWin = Unlocked();
    });
    engine::LogCapture log;
    // Takes the total from 9 to the goal of 10, and the whole win completes within this call.
    gameplay->MalePopulation().SetValue(6);

    EXPECT_EQ(state->current(), GameState::Win);
    EXPECT_EQ(moneyAtWin, 1500) << "Win listeners still see the won area's money";
    EXPECT_EQ(maleAtWin, 6);
    EXPECT_EQ(unlockedAtWin, (Strings{"uk", "fr"})) << "the next area is unlocked before Win";
    EXPECT_EQ(gameplay->MalePopulation().Value(), 1);
    EXPECT_EQ(gameplay->FemalePopulation().Value(), 1);
    EXPECT_EQ(gameplay->MatingSpeed().Value(), 0);
    EXPECT_EQ(gameplay->BabyRate().Value(), 0);
    EXPECT_EQ(gameplay->Aging().Value(), 0);
    EXPECT_EQ(gameplay->Money().Value(), 700);
    EXPECT_FLOAT_EQ(gameplay->progress(), 2.0f / 20.0f) << "progress of the next area after the reset";

    EXPECT_TRUE(log.Contains(LogLevel::Info, "JUBLY LEVEL END: 0 uk"));
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0].kind, "complete");
    EXPECT_EQ(analytics.events[0].level, "0 uk");
    EXPECT_EQ(analytics.events[0].subLevel, "");
    EXPECT_EQ(analytics.events[0].score, -1);
    watch->Dispose();
}

TEST_F(EconomyTest, UnlockedAreasGrowThenSlideAsTheAreasStartOver) {
    engine::files::CreateDirectories(dataDir.path() + "/save6");
    // Written before the services are made, since they read the saved list while being set up. The
    // last entry is the area being played, here de.
    engine::files::WriteAtomic(dataDir.path() + "/save6/unlockedAreas", R"(["uk","fr","de"])");
    MakeServices();
    state->SetState(GameState::Game);
    SetPopulation(15, 15);  // goal 30
    // With three entries in the list, a win appends the area after de, which wraps round to uk,
    // and removes the front entry, so the length stays at three.
    EXPECT_EQ(Unlocked(), (Strings{"fr", "de", "uk"})) << "the oldest entry drops out, the first area follows";
    EXPECT_EQ(analytics.events.back().level, "2 de");
    EXPECT_EQ(gameplay->CurrentLevel().id, "uk");
}

TEST_F(EconomyTest, RestartReplaysTheSameAreaFromItsStartingEconomy) {
    MakeServices();
    state->SetState(GameState::Game);
    SetPopulation(10, 0);  // wins uk
    gameplay->SetTutorialShown(true);
    state->SetState(GameState::Game);
    gameplay->LevelUpAging();
    gameplay->EarnMoney(5);
    SetPopulation(0, 4);

    // Restart resets the economy to the current area's start, 700 money and one of each
    // population, but keeps what belongs to the player's overall progress: the unlocked areas and
    // the tutorial flag.
    gameplay->Restart();
    EXPECT_EQ(state->current(), GameState::Reload);
    EXPECT_EQ(gameplay->MalePopulation().Value(), 1);
    EXPECT_EQ(gameplay->FemalePopulation().Value(), 1);
    EXPECT_EQ(gameplay->Aging().Value(), 0);
    EXPECT_EQ(gameplay->Money().Value(), 700);
    EXPECT_EQ(Unlocked(), (Strings{"uk", "fr"}));
    EXPECT_TRUE(gameplay->TutorialShown());
}

TEST_F(EconomyTest, ADamagedUnlockedAreasListStartsAgainFromTheFirstArea) {
    // An empty list has no area to play, and an unknown id is dropped, which here leaves uk alone.
    for (const char* text : {"[]", R"(["uk","atlantis"])"}) {
        SCOPED_TRACE(text);
        // Each case gets a folder of its own, so the list repaired in one round cannot be read by
        // the next.
        testing::ScratchDataDir own{"spine"};
        engine::files::CreateDirectories(own.path() + "/save6");
        engine::files::WriteAtomic(own.path() + "/save6/unlockedAreas", text);
        engine::LogCapture log;
        MakeServices();
        EXPECT_EQ(Unlocked(), Strings{"uk"});
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "unlockedAreas"));
        // Dropped before `own` goes out of scope, so the service does not outlive the folder its
        // values came from.
        gameplay.reset();
    }
}

TEST_F(EconomyTest, AConfigWithoutTheFirstAreaIsRefused) {
    config->levels.erase(config->levels.begin());
    debug = std::make_unique<DebugService>();
    state = std::make_unique<GameStateService>(*debug);
    // Built step by step instead of through MakeServices, so that the expected exception is tied
    // to Construct, where the config is checked.
    gameplay = std::make_unique<GameplayService>();
    EXPECT_THROW(gameplay->Construct(*state, *config), std::invalid_argument);
}

}  // namespace
}  // namespace game::testing
