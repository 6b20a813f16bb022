// State-bound panels: hidden at start-up, shown in their state after the delay on real time, repeated
// states ignored, and a show that interrupts a hide keeps the panel up.

#include "ui/game_mode_ui_view.h"

#include <gtest/gtest.h>

#include "economy/economy_fixture.h"
#include "engine/core/game_object.h"

namespace game::testing {
namespace {

/// Counts the calls the subscription makes.
class CountingPanel final : public GameModeUIView {
public:
    // Both overrides count before calling the base class, so a call that the base then ignores
    // still shows up in the numbers.
    void Show() override {
        ++shows;
        GameModeUIView::Show();
    }
    void Hide() override {
        ++hides;
        GameModeUIView::Hide();
    }
    int shows = 0, hides = 0;
};

// Prepares the state service and an unbound panel. Construct is left to the tests, because the
// state and the object's activity at that moment decide what the panel does first.
class GameModeUIViewTest : public EconomyTest {
protected:
    GameModeUIViewTest() {
        // Made before the state service, which is built on a reference to it.
        debug = std::make_unique<DebugService>();
        state = std::make_unique<GameStateService>(*debug);
        object = engine::GameObject::Create("Panel");
        panel = object->AddComponent<CountingPanel>();
    }
    float Scale() const { return object->transform().localScale().x; }

    engine::GameObject* object = nullptr;
    CountingPanel* panel = nullptr;
};

TEST_F(GameModeUIViewTest, HidesAtStartUpAndShowsInItsStateAfterTheDelayInRealTime) {
    panel->Construct(*state, GameState::Game, 0.5f);
    EXPECT_EQ(panel->hides, 1) << "the current state (Reload) arrives at once";
    // 0.4 s covers the 0.3 s shrink.
    loop.Run(4, kDt);
    EXPECT_FALSE(object->activeSelf()) << "deactivated when the 0.3 s shrink ends";
    EXPECT_FLOAT_EQ(Scale(), 0.0f);

    engine::Time::SetTimeScale(0);  // a paused game: the panel still animates
    state->SetState(GameState::Game);
    EXPECT_TRUE(object->activeSelf()) << "active at once";
    loop.Run(4, kDt);
    EXPECT_FLOAT_EQ(Scale(), 0.0f) << "still waiting out its 0.5 s delay";
    // 0.9 s in all since the state change: the 0.5 s delay, then 0.4 s in which the panel reaches
    // full size.
    loop.Run(5, kDt);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(GameModeUIViewTest, RepeatedStatesAreIgnoredAndAnInactivePanelIgnoresHide) {
    // Must come before Construct, so that the first Hide meets an inactive object. That call is
    // counted but starts no tween.
    object->SetActive(false);
    panel->Construct(*state, GameState::Game, 0);
    EXPECT_EQ(panel->hides, 1);
    EXPECT_FALSE(panel->tween().IsActive()) << "no tween on a panel that is already inactive";

    // Reload is already the current state, so neither call adds a hide to the one made by
    // Construct.
    state->SetState(GameState::Reload);
    state->SetState(GameState::Reload);
    EXPECT_EQ(panel->hides, 1);
    state->SetState(GameState::Game);
    state->SetState(GameState::Game);
    EXPECT_EQ(panel->shows, 1);
    state->SetState(GameState::Win);
    EXPECT_EQ(panel->hides, 2);
}

TEST_F(GameModeUIViewTest, ShowDuringAHideStopsItAndTheObjectStaysActive) {
    // With Game set before binding, Construct shows the panel at once.
    state->SetState(GameState::Game);
    panel->Construct(*state, GameState::Game, 0);
    loop.Run(5, kDt);
    ASSERT_FLOAT_EQ(Scale(), 1.0f);

    state->SetState(GameState::Win);
    // One 0.1 s frame stops the 0.3 s shrink part of the way.
    loop.Run(1, kDt);
    EXPECT_LT(Scale(), 1.0f);
    state->SetState(GameState::Game);
    // A full second is long enough for the interrupted shrink to have ended. Had it kept running,
    // its end would have deactivated the object.
    loop.Run(10, kDt);
    EXPECT_TRUE(object->activeSelf());
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(GameModeUIViewTest, TheSubscriptionEndsWithThePanel) {
    panel->Construct(*state, GameState::Game, 0);
    engine::Destroy(object);
    // Lets the destruction happen before the state changes.
    loop.Run(1, kDt);
    state->SetState(GameState::Game);  // would reach a destroyed panel if still subscribed
    // Getting here without a crash is the whole check.
    SUCCEED();
}

}  // namespace
}  // namespace game::testing
