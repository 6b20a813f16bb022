// The game state: delivery of every assignment, the state logger, and the debug operations that reload.

#include "economy/game_state_service.h"

#include <gtest/gtest.h>

#include <vector>

#include "economy/economy_fixture.h"
#include "engine/core/log.h"
#include "framework/saved_value.h"

namespace game::testing {
namespace {

using engine::LogLevel;
using Op = DebugService::DebugOp;

// A new subscriber is handed the current state at once, so `seen` opens with the initial Reload
// before the first SetState, and the repeated Reload and Game each arrive again. The log capture
// must exist before the service is built, or it would miss the line logged for the initial value.
TEST(GameStateServiceTest, StartsInReloadAndDeliversEveryAssignmentEvenRepeats) {
    engine::LogCapture log;
    DebugService debug;
    GameStateService service(debug);
    std::vector<GameState> seen;
    auto sub = service.state().Subscribe([&](const GameState& s) { seen.push_back(s); });
    service.SetState(GameState::Reload);
    service.SetState(GameState::Game);
    service.SetState(GameState::Game);
    EXPECT_EQ(seen, (std::vector<GameState>{GameState::Reload, GameState::Reload, GameState::Game, GameState::Game}));
    EXPECT_EQ(log.Count(LogLevel::Info, "Reload"), 2) << "the logger sees the initial value too";
    EXPECT_EQ(log.Count(LogLevel::Info, "Game"), 2);
    sub->Dispose();
}

TEST(GameStateServiceTest, ResetNextAndPreviousLevelReloadTheOtherOperationsDoNothing) {
    DebugService debug;
    GameStateService service(debug);
    // Game is set before subscribing, so the value delivered on subscription is not counted as a
    // reload.
    service.SetState(GameState::Game);
    int reloads = 0;
    auto sub = service.state().Subscribe([&](const GameState& s) { reloads += s == GameState::Reload; });
    for (Op op : {Op::Reload, Op::SmallCash, Op::BigCash, Op::CompleteLevel, Op::None}) debug.Publish(op);
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(service.current(), GameState::Game);
    // The second and third operations arrive while the state is already Reload, yet each one
    // counts, because equal values are still delivered.
    for (Op op : {Op::NextLevel, Op::PreviousLevel, Op::Reset}) debug.Publish(op);
    EXPECT_EQ(reloads, 3);
    sub->Dispose();
}

TEST(DebugServiceTest, TheFirstBoundKeyInTableOrderGivesTheFramesOperation) {
    auto keys = [](std::string down) { return [down](char k) { return down.find(k) != std::string::npos; }; };
    EXPECT_EQ(DebugService::OperationForKeys(keys("")), Op::None);
    EXPECT_EQ(DebugService::OperationForKeys(keys("XYZ")), Op::None);
    EXPECT_EQ(DebugService::OperationForKeys(keys("J")), Op::Reset);
    EXPECT_EQ(DebugService::OperationForKeys(keys("JN")), Op::NextLevel) << "N comes before J in the table";
    EXPECT_EQ(DebugService::OperationForKeys(keys("VC")), Op::SmallCash);
}

TEST(DebugServiceTest, NoneNeverTravelsAndTheStreamCompletesWithTheService) {
    auto debug = std::make_unique<DebugService>();
    std::vector<Op> seen;
    bool completed = false;
    auto sub = debug->debugStream().Subscribe([&](const Op& op) { seen.push_back(op); }, [&] { completed = true; });
    debug->Publish(Op::None);
    debug->Publish(Op::SmallCash);
    // Destroying the service is what completes the stream; the subscription is still held at that
    // point.
    debug.reset();
    EXPECT_EQ(seen, std::vector<Op>{Op::SmallCash});
    EXPECT_TRUE(completed);
}

TEST_F(EconomyTest, ResetWipesTheSavedValuesBeforeTheReloadReachesAnyone) {
    MakeServices();
    gameplay->EarnMoney(4000);
    gameplay->SetTutorialShown(true);
    state->SetState(GameState::Game);
    // Each variable starts at a value the checks below reject, so a reload that never reached the
    // listener would fail the test.
    int32_t moneyAtReload = 0;
    bool tutorialAtReload = true, fileGoneAtReload = false;
    auto sub = state->state().Subscribe([&](const GameState& s) {
        if (s != GameState::Reload) return;
        fileGoneAtReload = !std::filesystem::exists(SavedValue<>::ContextPath() + "/money");
        moneyAtReload = gameplay->Money().Value();
        tutorialAtReload = gameplay->TutorialShown();
    });
    // Wipe and reload both run inside this call. The order matters to listeners: reversed, they
    // would read the 5000 earned above instead of the default 1000.
    debug->Publish(Op::Reset);
    EXPECT_EQ(state->current(), GameState::Reload);
    EXPECT_EQ(moneyAtReload, 1000) << "the reload starts from default values";
    EXPECT_FALSE(tutorialAtReload);
    EXPECT_TRUE(fileGoneAtReload);
    sub->Dispose();
}

}  // namespace
}  // namespace game::testing
