// Where the game's sounds are asked for: a coin as it pays, a birth as a counter rises, a purchase as an
// upgrade level rises, the fanfare at a win; start-up and area resets stay quiet. And the settings pop-up
// that switches them.

#include "ui/game_sounds.h"

#include <gtest/gtest.h>

#include "economy/economy_fixture.h"
#include "engine/audio/audio_output.h"
#include "engine/core/accessibility.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "framework/player_settings.h"
#include "ui/settings_panel.h"

namespace game::testing {
namespace {
using engine::Sound;

// Counts the sounds requested from a silent audio output, so nothing has to be played. GameSounds
// turns rising gameplay values and the change to Win into requests, while the settings panel
// passes its switches on to the player settings, the output and the accessibility flags. The
// output is global but owned by the fixture, so it is installed before the services are made and
// taken out again before the member is destroyed.
class GameSoundsTest : public EconomyTest {
protected:
    GameSoundsTest() {
        engine::SetAudioOutput(&output);
        MakeServices();
    }
    ~GameSoundsTest() override {
        // The members are destroyed after this body runs, so the global pointer must be cleared
        // here or it would dangle.
        engine::SetAudioOutput(nullptr);
        engine::Context::ResetForTests();
    }
    // The count runs from the start of the test and is not reset, so the expected values below add
    // up.
    int64_t Heard(Sound s) const { return output.requests(s); }

    engine::SilentAudioOutput output;
};

TEST_F(GameSoundsTest, BirthsPurchasesAndTheWinSoundWhenTheirValuesRiseAndNotBefore) {
    // Set before Construct, so 3 and 4 become the remembered values that later ones are compared
    // with.
    SetPopulation(3, 4);
    auto* sounds = engine::GameObject::Create("Sounds")->AddComponent<GameSounds>();
    sounds->Construct(*gameplay, *state);
    EXPECT_EQ(Heard(Sound::Birth), 0) << "the values found at start-up are only remembered";
    EXPECT_EQ(Heard(Sound::Purchase), 0);

    gameplay->MalePopulation().SetValue(4);
    gameplay->FemalePopulation().SetValue(6);
    // Each rise asks for one sound whatever its size: 3 to 4 gives one, and 4 to 6 gives one more,
    // not two.
    EXPECT_EQ(Heard(Sound::Birth), 2);
    gameplay->MalePopulation().SetValue(1);  // an area starting afresh
    EXPECT_EQ(Heard(Sound::Birth), 2);

    gameplay->LevelUpMating();
    gameplay->LevelUpAging();
    EXPECT_EQ(Heard(Sound::Purchase), 2);

    state->SetState(GameState::Game);
    EXPECT_EQ(Heard(Sound::Win), 0);
    // Copied before the win, which moves the game on to the next area.
    const int32_t goal = gameplay->CurrentLevel().goal;
    gameplay->MalePopulation().SetValue(goal);
    gameplay->CheckWin();
    ASSERT_EQ(state->current(), GameState::Win);
    EXPECT_EQ(Heard(Sound::Win), 1);
    EXPECT_EQ(Heard(Sound::Purchase), 2) << "the next area's levels start at 0 quietly";

    engine::Destroy(&sounds->gameObject());
    // The object goes away during this frame; only then is the next level-up sure to find no
    // listener.
    loop.Step(kDt);
    gameplay->LevelUpBabyRate();
    EXPECT_EQ(Heard(Sound::Purchase), 2) << "the subscriptions end with the object";
}

TEST_F(GameSoundsTest, EveryCoinPaidClinks) {
    // The test adds no GameSounds, so the clink is requested on the earning path itself. Five
    // payments in a row are not merged.
    for (int i = 0; i < 5; ++i) gameplay->EarnMoney(20);
    EXPECT_EQ(Heard(Sound::Coin), 5);
}

TEST_F(GameSoundsTest, TheSettingsPanelFlipsEachOptionAndShowsIt) {
    PlayerSettings settings;
    engine::GameObject* root = engine::GameObject::Create("Settings");
    auto* panel = root->AddComponent<SettingsPanel>();
    engine::GameObject* view = engine::GameObject::Create("Panel", &root->transform());
    panel->panel = view;
    panel->card = engine::GameObject::Create("Card", &view->transform());
    // The labels and plates must be in place before Construct, which already writes the first
    // texts.
    for (size_t i = 0; i < SettingsPanel::kOptionCount; ++i) {
        panel->stateText[i] =
            engine::GameObject::Create("Text", &view->transform())->AddComponent<engine::UIText>();
        panel->statePlate[i] =
            engine::GameObject::Create("Plate", &view->transform())->AddComponent<engine::UIImage>();
    }
    panel->Construct(settings);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(panel->stateText[SettingsPanel::kSound]->text(), "On");
    EXPECT_EQ(panel->stateText[SettingsPanel::kReducedMotion]->text(), "Off");

    panel->Open();
    EXPECT_TRUE(panel->isOpen());
    panel->Toggle(SettingsPanel::kSound);
    panel->Toggle(SettingsPanel::kReducedMotion);
    panel->Toggle(SettingsPanel::kColorBlind);
    // A second toggle undoes the first, so this option ends at Off.
    panel->Toggle(SettingsPanel::kColorBlind);
    EXPECT_EQ(panel->stateText[SettingsPanel::kSound]->text(), "Off");
    EXPECT_EQ(panel->stateText[SettingsPanel::kReducedMotion]->text(), "On");
    EXPECT_EQ(panel->stateText[SettingsPanel::kColorBlind]->text(), "Off");
    // Sound is now off and reduced motion on, so this compares the two plate colours.
    EXPECT_NE(panel->statePlate[SettingsPanel::kSound]->color(),
              panel->statePlate[SettingsPanel::kReducedMotion]->color());
    // A toggle reaches beyond its label: the stored setting, the audio output and the
    // accessibility flag all follow.
    EXPECT_FALSE(settings.soundOn());
    EXPECT_FALSE(output.soundEnabled());
    EXPECT_TRUE(engine::Accessibility::reducedMotion());
    EXPECT_FALSE(engine::Accessibility::colorBlindSafe());

    panel->Close();
    // The panel counts as open until its closing tween ends. The cast drops any fraction, so two
    // spare frames make up for it: a quotient of 2.5 would give 2 + 2 = 4 frames.
    loop.Run(static_cast<int>(SettingsPanel::kTweenSeconds / kDt) + 2, kDt);
    EXPECT_FALSE(panel->isOpen());
    panel->Close();  // closed already: nothing
    EXPECT_FALSE(panel->isOpen());
}

}  // namespace
}  // namespace game::testing
