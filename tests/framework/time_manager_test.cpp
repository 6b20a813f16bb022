// Time-scale handles: how they combine, how they ease over real time, and when the manager lets go.

#include "framework/time_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/engine_loop.h"

namespace game {
namespace {

using engine::EngineLoop;
using engine::Time;

// Sixty of these make one real second, so n frames of a one-second ease are n/60 of the way.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kBaseStep = 0.02f;  // the engine's default fixed step, read by the manager on creation

class TimeManagerTest : public ::testing::Test {
protected:
    void Frames(int n) { loop.Run(n, kFrame); }
    EngineLoop loop;
};

TEST_F(TimeManagerTest, WithoutHandlesNothingIsWritten) {
    Frames(1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // No handle exists, so the manager is not hooked to the loop and a scale set by hand survives
    // the frames.
    Time::SetTimeScale(0.5f);
    Frames(2);
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_FALSE(TimeManager::isHooked());
}

TEST_F(TimeManagerTest, InstantPauseStopsTimeAndPhysicsAndEasingOutRestoresBothThenLetsGo) {
    auto pause = TimeManager::PauseGame(0);
    EXPECT_TRUE(TimeManager::isHooked());
    // PauseGame hooks the manager at once, but the scale is written only when a frame runs.
    Frames(1);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(Time::fixedDeltaTime(), 0.0f);
    // Read after the frame that wrote the zero, so that from here on game time must not advance at
    // all.
    const float gameTime = Time::time();
    Frames(3);
    EXPECT_EQ(Time::time(), gameTime);

    pause->EaseOut(0);
    Frames(1);
    // An ease-out of length 0 ends in the next frame. That frame must write the normal scale and
    // fixed step before the manager drops the handle and unhooks, or the game would stay frozen.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Time::fixedDeltaTime(), kBaseStep);
    EXPECT_EQ(TimeManager::handleCount(), 0u);
    EXPECT_FALSE(TimeManager::isHooked());

    Time::SetTimeScale(0.25f);  // unhooked: the manager no longer writes
    Frames(1);
    EXPECT_EQ(Time::timeScale(), 0.25f);
}

TEST_F(TimeManagerTest, GameStaysPausedUntilBothPausesAreEasedOut) {
    auto first = TimeManager::PauseGame(0);
    auto second = TimeManager::PauseGame(0);
    Frames(1);
    first->EaseOut(0);
    Frames(1);
    // One multiplier of 0 is still active, and it keeps the product at 0.
    EXPECT_EQ(Time::timeScale(), 0.0f);
    second->EaseOut(0);
    Frames(1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(TimeManagerTest, SpeedUpUnderAPauseShowsOnceThePauseIsLiftedWithoutEnlargingTheFixedStep) {
    auto speed = TimeManager::ModifyTime(2, 0);
    auto pause = TimeManager::PauseGame(0);
    // The product is 2 * 0 = 0; with the pause gone it is 2.
    Frames(1);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(Time::fixedDeltaTime(), 0.0f);
    pause->EaseOut(0);
    Frames(1);
    EXPECT_EQ(Time::timeScale(), 2.0f);
    // The fixed step shrinks with a scale below 1 but is not stretched above its base: at double
    // speed it stays 0.02 rather than 0.04.
    EXPECT_EQ(Time::fixedDeltaTime(), kBaseStep);
}

TEST_F(TimeManagerTest, MultipliersMultiplyAndTheLastOverrideWins) {
    auto two = TimeManager::ModifyTime(2, 0);
    auto three = TimeManager::ModifyTime(3, 0);
    Frames(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 6.0f);

    auto slow = TimeManager::OverrideTime(0.5f, 0);
    Frames(1);
    // An override replaces the product of the multipliers: 0.5, not 6 * 0.5 = 3. The fixed step
    // follows it to 0.01.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), kBaseStep * 0.5f);

    auto fast = TimeManager::GetActiveOverrideHandle(4, 0);
    Frames(1);
    // The older override of 0.5 is still held, yet the newest one alone decides.
    EXPECT_FLOAT_EQ(Time::timeScale(), 4.0f);
}

TEST_F(TimeManagerTest, HandleFinishingItsEaseOutMidPassDoesNotMakeThePassSkipTheNextOne) {
    auto first = TimeManager::ModifyTime(2, 0);
    auto second = TimeManager::ModifyTime(3, 0);
    Frames(1);
    // This handle is removed while the manager is walking its list. If the walk then passed over
    // its neighbour, the factor of 3 would be missing for that frame.
    first->EaseOut(0);
    Frames(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 3.0f);
    EXPECT_EQ(TimeManager::handleCount(), 1u);
}

TEST_F(TimeManagerTest, PauseEasesInAndOutLinearlyOverRealTime) {
    auto pause = TimeManager::PauseGame(0.1f);
    Frames(3);  // 0.05 s of 0.1
    EXPECT_NEAR(Time::timeScale(), 0.5f, 1e-4f);
    Frames(3);
    EXPECT_EQ(Time::timeScale(), 0.0f);

    pause->EaseOut(0.5f);
    Frames(15);  // 0.25 s of 0.5, while game time stands still
    EXPECT_NEAR(Time::timeScale(), 0.5f, 1e-4f);
    // 15 + 14 = 29 frames are about 0.483 s of the 0.5, so the manager must still be hooked; the
    // thirtieth frame finishes the ease.
    Frames(14);
    EXPECT_LT(Time::timeScale(), 1.0f);
    EXPECT_TRUE(TimeManager::isHooked());
    Frames(1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(TimeManager::isHooked());
}

TEST_F(TimeManagerTest, OneSecondEaseReachesItsFullValueExactlyOneRealSecondLaterWhilePaused) {
    auto pause = TimeManager::PauseGame(0);
    Frames(1);
    // The override eases from the paused 0 towards 1 over one second. It has to advance on real
    // time, since game time is stopped and would never move it.
    auto resume = TimeManager::OverrideTime(1, 1);
    Frames(59);
    // 59 of 60 frames give about 0.983, between the two bounds. The sixtieth must give exactly 1,
    // so summed frame times may not leave it a rounding error short.
    EXPECT_LT(Time::timeScale(), 1.0f);
    EXPECT_GT(Time::timeScale(), 0.9f);
    Frames(1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(TimeManagerTest, EaseOutDuringEaseInStartsFromTheFullValue) {
    auto pause = TimeManager::PauseGame(1);
    Frames(30);
    EXPECT_NEAR(Time::timeScale(), 0.5f, 1e-4f);
    // The pause is only half in, but its ease-out begins from a full pause: one frame later the
    // scale is 1/60, not a little above 0.5.
    pause->EaseOut(1);
    Frames(1);
    EXPECT_NEAR(Time::timeScale(), 1.0f / 60.0f, 1e-4f);  // jumps down to the pause's own value, then rises
}

TEST_F(TimeManagerTest, SetModifierTakesEffectAtTheNextFrame) {
    auto handle = TimeManager::GetActiveHandle(1, 0);
    Frames(1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    handle->SetModifier(1.5f);
    Frames(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.5f);
    // The frame that applies the new scale has already taken its own deltaTime, so the factor
    // shows in deltaTime one frame later: 1/60 * 1.5 = 0.025.
    Frames(1);
    EXPECT_FLOAT_EQ(Time::deltaTime(), kFrame * 1.5f);
}

TEST_F(TimeManagerTest, SecondEaseOutIsAnErrorOnAnActiveHandleAndIgnoredOnAPlainOne) {
    auto active = TimeManager::GetActiveHandle(2, 0);
    active->EaseOut(0);
    try {
        // No frame has run in between, so the handle is marked as used by the call itself and not
        // by the end of the ease.
        active->EaseOut(0);
        FAIL() << "expected an error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Handle has been used already!");
    }

    auto plain = TimeManager::PauseGame(0);
    Frames(1);
    plain->EaseOut(1);
    Frames(30);
    // Had it been honoured, the scale would be 1 after the next frame; instead it is 31/60, about
    // 0.517.
    plain->EaseOut(0);  // ignored: the one-second ease-out goes on
    Frames(1);
    EXPECT_NEAR(Time::timeScale(), 31.0f / 60.0f, 1e-4f);
}

TEST(TimeManagerAcrossLoopsTest, NewLoopGetsAFreshManagerThatReadsTheFixedStepAgain) {
    {
        EngineLoop first;
        // Left active when its loop ends, to show that neither the handle nor its zero scale
        // reaches the next loop.
        auto forgotten = TimeManager::PauseGame(0);  // never eased out
        first.Step(kFrame);
        EXPECT_EQ(Time::timeScale(), 0.0f);
    }
    EngineLoop second;
    // Must come before the first handle is made, because the base step is read when the manager is
    // created: 0.01 * 0.5 gives the 0.005 below.
    Time::SetFixedDeltaTime(0.01f);
    EXPECT_EQ(TimeManager::handleCount(), 0u);
    auto slow = TimeManager::ModifyTime(0.5f, 0);
    second.Step(kFrame);
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.005f);
}

}  // namespace
}  // namespace game
