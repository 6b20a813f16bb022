// The win screen: its headline names the area just won, it appears 2 s after the win, and its button
// reloads into the next area, through an interstitial when timed interstitials are off.

#include "game/win_ui.h"

#include <gtest/gtest.h>

#include "economy/economy_fixture.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_text.h"

namespace game::testing {
namespace {

class WinUITest : public EconomyTest {
protected:
    WinUITest() {
        MakeServices();
        panel = engine::GameObject::Create("WinUI");
        win = panel->AddComponent<WinUI>();
        win->Construct(*state, *gameplay, *config);
    }
    void WinTheCurrentArea() {
        state->SetState(GameState::Game);
        const int32_t goal = gameplay->CurrentLevel().goal;
        SetPopulation(goal, 0);
        ASSERT_EQ(state->current(), GameState::Win);
    }

    engine::GameObject* panel = nullptr;
    WinUI* win = nullptr;
};

TEST_F(WinUITest, NamesTheWonAreaAndGrowsInTwoSecondsAfterTheWin) {
    loop.Run(4, kDt);
    EXPECT_FALSE(panel->activeSelf()) << "hidden outside Win";

    WinTheCurrentArea();
    EXPECT_EQ(gameplay->unlockedAreas().Value(), (std::vector<std::string>{"uk", "fr"}));
    ASSERT_NE(win->countryText(), nullptr);
    EXPECT_EQ(win->countryText()->text(), "United Kingdom\npopulated!");
    EXPECT_TRUE(panel->activeSelf());
    loop.Run(19, kDt);
    EXPECT_FLOAT_EQ(panel->transform().localScale().x, 0.0f) << "the 2 s delay";
    loop.Run(5, kDt);
    EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1.0f);
}

TEST_F(WinUITest, WithTimedInterstitialsOnTheButtonReloadsAtOnce) {
    WinTheCurrentArea();
    TimedInterstitial::SetAdDelay(0);
    EXPECT_FALSE(WinUI::showInterstitial());
    win->OnClick();
    EXPECT_TRUE(ads.interstitials.empty());
    EXPECT_EQ(state->current(), GameState::Reload);
    loop.Run(4, kDt);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(WinUITest, WithTimedInterstitialsOffTheButtonShowsOneAndReloadsWhateverItsOutcome) {
    WinTheCurrentArea();
    TimedInterstitial::SetAdDelay(-1);
    EXPECT_TRUE(WinUI::showInterstitial());
    win->OnClick();
    ASSERT_EQ(ads.interstitials.size(), 1u);
    EXPECT_EQ(state->current(), GameState::Win) << "waits for the advertisement";
    ads.AnswerInterstitial("fail");
    EXPECT_EQ(state->current(), GameState::Reload);
}

TEST_F(WinUITest, WinningTheLastAreaNamesItWhileTheListSlides) {
    WinTheCurrentArea();  // uk
    WinTheCurrentArea();  // fr
    WinTheCurrentArea();  // de: every area is unlocked, the list slides
    EXPECT_EQ(gameplay->unlockedAreas().Value(), (std::vector<std::string>{"fr", "de", "uk"}));
    EXPECT_EQ(win->countryText()->text(), "Germany\npopulated!");
}

TEST_F(EconomyTest, WinUIWithASingleAreaConfigNamesThatArea) {
    // One level: the win leaves the list at just "uk", which is both the won and the next area.
    config->levels.resize(1);
    MakeServices();
    auto* win = engine::GameObject::Create("WinUI")->AddComponent<WinUI>();
    win->Construct(*state, *gameplay, *config);
    state->SetState(GameState::Game);
    SetPopulation(10, 0);
    EXPECT_EQ(gameplay->unlockedAreas().Value(), std::vector<std::string>{"uk"});
    EXPECT_EQ(win->countryText()->text(), "United Kingdom\npopulated!");
}

}  // namespace
}  // namespace game::testing
