// The speed-up zone: the burst of 1.3 that falls back to 1 after 0.2 s of real time, the 10 s between
// accepted taps, the knock and the shockwave, the game-state gate, the prompt, and presses on the interface.

#include "events/speedup_area.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "economy/debug_service.h"
#include "economy/game_state_service.h"
#include "engine/core/context.h"
#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "framework/haptic_service.h"
#include "engine/platform/native_bridge.h"
#include "framework/time_manager.h"

namespace game {
namespace {

using engine::InputEvent;
using engine::Vec2;

/// Counts the vibrations the device would make (installed as the process's bridge while it lives).
class KnockCounter final : public engine::INativeBridge {
public:
    // SetNativeBridge hands back the bridge it replaces. The counter keeps that one and puts it
    // back on destruction, so a test leaves the process's bridge as it found it.
    KnockCounter() { previous_ = engine::SetNativeBridge(this); }
    ~KnockCounter() override { engine::SetNativeBridge(previous_); }
    bool HapticSupported() override { return true; }
    void Vibrate(int32_t milliseconds, int32_t strength) override {
        ++count;
        lastMs = milliseconds;
        lastStrength = strength;
    }
    float GetScreenScaleFactor() override { return 1; }
    int32_t GetScreenWidth() override { return 1080; }
    int32_t GetScreenHeight() override { return 1920; }

    int count = 0;
    int32_t lastMs = 0, lastStrength = 0;

private:
    engine::INativeBridge* previous_ = nullptr;
};

// Member order matters here. The bridge comes first, so it is installed before the loop exists and
// restored after the loop is gone, and the debug service stands before the game state that is
// built on it. The area belongs to the scene, so the fixture holds a plain pointer and never
// deletes it.
class SpeedupAreaTest : public ::testing::Test {
protected:
    static constexpr float kDt = 0.01f;
    /// The last tap counts as -0.2 s at start-up, so the first one is accepted from 9.8 s on.
    static constexpr float kReady = 10;

    // The state is set to Game because taps are ignored in other states. The prompt and shockwave
    // are assigned before Construct, and the single Step lets the area live one frame before a
    // test begins, so each test starts about 0.01 s into the clock.
    SpeedupAreaTest() {
        engine::Context::ResetForTests();
        state.SetState(GameState::Game);
        engine::GameObject* zone = engine::GameObject::Create("SpeedupArea");
        area = zone->AddComponent<SpeedupArea>();
        area->prompt = engine::GameObject::Create("Prompt", &zone->transform())->AddComponent<engine::UIText>();
        area->shockwave = engine::GameObject::Create("Shockwave", &zone->transform());
        area->Construct(state, haptics);
        Step();
    }
    // The scene is emptied while the state and haptics handed to the area still exist, since
    // members die only after this body. The context is reset last, so the next test doesn't
    // inherit this one's.
    ~SpeedupAreaTest() override {
        loop.scene().Clear();
        Step();
        engine::Context::ResetForTests();
    }

    void Step(int frames = 1) { loop.Run(frames, kDt); }
    // Adding a half rounds to the nearest frame. Without it, a quotient such as 6.9999 from 0.07 /
    // 0.01 would be cut to 6 frames instead of 7.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f)); }
    /// Press and release at `at` (one frame each).
    void Tap(Vec2 at = {300, 400}) {
        // Each event is injected before the frame that is to read it, and the release waits for a
        // second frame, so a tap moves the clock on by 0.02 s.
        engine::Input::Inject(InputEvent::PointerDown(at));
        Step();
        engine::Input::Inject(InputEvent::PointerUp(at));
        Step();
    }
    int Knocks() const { return bridge.count; }
    float Scale() const { return engine::Time::timeScale(); }

    KnockCounter bridge;
    engine::EngineLoop loop;
    DebugService debug;
    GameStateService state{debug};
    HapticService haptics;
    SpeedupArea* area = nullptr;
};

TEST_F(SpeedupAreaTest, ATapGivesOnePointThreeThenOneAfterAFifthOfASecondOfRealTime) {
    StepSeconds(kReady);
    const float before = engine::Time::unscaledTime();
    Tap();
    EXPECT_FLOAT_EQ(Scale(), 1.3f);
    EXPECT_EQ(Knocks(), 1) << "a medium knock";
    EXPECT_EQ(bridge.lastMs, 40);
    EXPECT_EQ(bridge.lastStrength, 120);
    EXPECT_GT(area->lastTap(), before);
    // Full for two thirds of the burst, then falling linearly.
    StepSeconds(0.08f);
    EXPECT_FLOAT_EQ(Scale(), 1.3f);
    // About 0.09 s of the burst had passed at the check above, short of the 0.133 s that make two
    // thirds of 0.2 s. These 0.07 s bring it to about 0.16 s, inside the falling part, so the
    // scale lies strictly between 1 and 1.3. The next 0.1 s take it past the end.
    StepSeconds(0.07f);
    EXPECT_GT(Scale(), 1.0f);
    EXPECT_LT(Scale(), 1.3f);
    StepSeconds(0.1f);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(SpeedupAreaTest, ASecondTapWithinTenSecondsDoesNothing) {
    StepSeconds(kReady);
    Tap();
    const float first = area->lastTap();
    StepSeconds(5);
    // This press comes about 5 s after the accepted one. It must leave lastTap alone: if a refused
    // tap restarted the wait, the third tap, some 5 s later still, would be refused as well.
    Tap();
    EXPECT_FLOAT_EQ(Scale(), 1.0f) << "no second burst";
    EXPECT_EQ(area->lastTap(), first);
    EXPECT_EQ(Knocks(), 1);
    StepSeconds(5);
    // Counting the frames of the taps themselves, this press falls about 10.04 s after the first,
    // just over the limit.
    Tap();
    EXPECT_FLOAT_EQ(Scale(), 1.3f) << "more than 10 s after the first";
    EXPECT_EQ(Knocks(), 2);
    // The count is static and not tied to one area, so the exact 2 also relies on its starting
    // from zero in this test.
    EXPECT_EQ(SpeedupArea::AcceptedTaps(), 2);
}

TEST_F(SpeedupAreaTest, APauseDuringABurstDoesNotProlongIt) {
    StepSeconds(kReady);
    Tap();
    std::shared_ptr<TimeHandle> pause = TimeManager::PauseGame(0);
    // The pause lasts 0.3 s of real time, longer than the 0.2 s burst, while game time stands
    // still. A burst measured in game time would still have nearly all its length left and would
    // show 1.3 once the pause ends.
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(Scale(), 0.0f);
    pause->EaseOut(0);
    Step(2);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(SpeedupAreaTest, TapsOutsidePlayAndOnTheInterfaceAreIgnored) {
    StepSeconds(kReady);
    state.SetState(GameState::Win);
    // The wait is already over, so only the state can turn this tap down. The last tap of the test
    // is accepted a few frames later, which also shows that ignored taps don't start the 10 s
    // wait.
    Tap();
    EXPECT_EQ(Knocks(), 0);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);

    state.SetState(GameState::Game);
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* panel = engine::GameObject::Create("Panel", &canvas->transform());
    engine::RectTransform& r = engine::RectTransform::Of(*panel);
    // Anchors at opposite corners with no extra size stretch the panel over its whole parent, so
    // the default tap at (300, 400) lands on it.
    r.SetAnchors({0, 0}, {1, 1});
    r.SetSizeDelta({});
    panel->AddComponent<engine::UIImage>();  // a raycast target over the whole screen
    Tap();
    EXPECT_EQ(Knocks(), 0) << "a press on a panel is the panel's";
    panel->SetActive(false);
    Tap();
    EXPECT_EQ(Knocks(), 1);
}

TEST_F(SpeedupAreaTest, TheShockwaveGrowsAtTheTapAndStaysWhileTheGameRunsFast) {
    // The bonus starts before the tap and outlasts the burst, so the time scale stays above 1
    // after the burst has ended. That separates a wave that waits for normal speed from one that
    // merely runs for a fixed time.
    std::shared_ptr<TimeHandle> bonus = TimeManager::ModifyTime(2, 0);
    StepSeconds(kReady);
    engine::GameObject* wave = area->shockwave.Get();
    EXPECT_FALSE(wave->activeSelf()) << "hidden until a tap";
    Tap({250, 600});
    EXPECT_TRUE(wave->activeSelf());
    EXPECT_NEAR(wave->transform().position().x, 250, 1e-3f);
    EXPECT_NEAR(wave->transform().position().y, 600, 1e-3f);
    // Only two frames have passed since the press, so the wave is still near the start of its
    // growth. It reaches full size after kShockwaveSeconds.
    EXPECT_LT(wave->transform().localScale().x, 0.2f);
    StepSeconds(SpeedupArea::kShockwaveSeconds);
    EXPECT_FLOAT_EQ(wave->transform().localScale().x, 1.0f);
    StepSeconds(3);
    EXPECT_TRUE(wave->activeSelf()) << "the speed bonus keeps the time scale at 2";
    bonus->EaseOut(0);
    // With the bonus ended the scale returns to 1 and the wave may go. The extra 0.2 s is slack,
    // so the check doesn't hang on one exact frame.
    StepSeconds(SpeedupArea::kShockwaveSeconds + 0.2f);
    EXPECT_FALSE(wave->activeSelf());
}

TEST_F(SpeedupAreaTest, ThePromptFadesInElevenSecondsAfterTheLastTapAndPulses) {
    // Before any tap the last tap counts as -0.2 s.
    StepSeconds(10.5f);
    EXPECT_FLOAT_EQ(area->prompt->color().a, 0.0f);
    // With the fixture's first frame the clock is now at about 11.31 s, which is 11.51 s after the
    // assumed tap at -0.2 s. The fade starts at 11 s and takes one second, so alpha is about 0.51.
    // At the check before, only 10.71 s had passed.
    StepSeconds(0.8f);
    EXPECT_NEAR(area->prompt->color().a, 0.5f, 0.02f);
    StepSeconds(1);
    EXPECT_FLOAT_EQ(area->prompt->color().a, 1.0f);
    const float now = engine::Time::unscaledTime();
    // The pulse is a sine with a period of 2 s that moves the scale between 0.9 and 1.1. At about
    // 12.31 s it gives roughly 1.08.
    EXPECT_NEAR(area->prompt->transform().localScale().x, 1 + 0.1f * std::sin(now * 3.14159265f), 0.01f);
    Tap();
    EXPECT_FLOAT_EQ(area->prompt->color().a, 0.0f) << "a tap sends it away";
}

}  // namespace
}  // namespace game
