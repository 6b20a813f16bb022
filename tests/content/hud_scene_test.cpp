// The HUD as the scene lays it out, played through the real input path: every button a player needs is
// where a press on its centre reaches it, on screen, and does what it says.

#include "content/hud_scene.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "economy/offline_earnings.h"
#include "engine/audio/audio_output.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_event_system.h"
#include "framework/haptic_service.h"
#include "framework/haptic_toggle_button.h"
#include "framework/player_settings.h"
#include "framework/recording_native_bridge.h"
#include "framework/ui_haptic_populator.h"
#include "game/win_ui.h"
#include "ui/ad_card_view.h"
#include "ui/ad_check.h"
#include "ui/bonus_button.h"
#include "events/speedup_area.h"
#include "economy/hud_link.h"
#include "ui/hud_fixture.h"
#include "ui/settings_panel.h"

namespace game::testing {
namespace {

// Replaces the base fixture's canvas with the real HUD but keeps its services, clock, ads and
// loop. Tests set any saved progress they need, construct the views, enter a game state and step
// until the layout and animations have settled. Presses then go through hit testing, so a covered
// or hidden button fails as it would for a player.
class HudSceneTest : public HudTest {
protected:
    HudSceneTest() {
        engine::Destroy(canvas);  // the fixture's hand-made HUD; the scene's own is built below
        Step();
        hud = HudScene::Build();
        MakeServices();
    }
    // Kept out of the constructor so that a test can first mark the tutorial as shown, before the
    // views receive the gameplay service.
    void ConstructAll() {
        hud.gameUI->Construct(*gameplay, *state, *config, ab);
        hud.offlineEarnings->Construct(*gameplay, *state);
    }
    /// Presses and releases on the button's centre if that press would reach it.
    bool Press(engine::UIButton* button) {
        // Null is accepted so that the results of Named and ButtonOf can be passed straight in.
        if (!button) return false;
        const engine::Vec2 at = button->screenCenter();
        // A button that is hidden or covered stops here, with no input injected and no step taken,
        // so a refused press costs no simulated time.
        if (engine::UIEventSystem::FindClickHandlerAt(at) != button) return false;
        // Down and up are queued together and handled in a single step. A true result means the
        // press was delivered, not that the button did anything with it.
        engine::Input::Inject(engine::InputEvent::PointerDown(at));
        engine::Input::Inject(engine::InputEvent::PointerUp(at));
        Step();
        return true;
    }
    static engine::UIButton* ButtonOf(engine::GameObject* o) { return o->GetComponent<engine::UIButton>(); }
    // Searches inactive children too and returns the first match, or null if there is none;
    // finding a button therefore does not show that it can be pressed.
    static engine::UIButton* Named(engine::GameObject& root, const std::string& name) {
        std::vector<engine::UIButton*> buttons;
        root.GetComponentsInChildren(buttons, true);
        for (engine::UIButton* b : buttons)
            if (b->gameObject().name() == name) return b;
        return nullptr;
    }

    HudScene hud;
};

TEST_F(HudSceneTest, TheBonusOffersSlideInAtTheLeftEdgeAndTheSpeedupZoneTakesNoPress) {
    ConstructAll();
    state->SetState(GameState::Game);
    Step(10);
    ASSERT_NE(hud.speedupArea, nullptr);
    EXPECT_TRUE(hud.speedupArea->gameObject().activeInHierarchy());
    const engine::Rect field = HudLink::Playfield();
    // The zone over the playfield is no raycast target: a press there reaches the camera and the bubbles.
    EXPECT_FALSE(engine::UIEventSystem::IsPointerOverUI(field.center()));

    // Collects the places of the offers already checked. Their sliders stay in the shown position,
    // so each later offer is tested with the earlier ones still on screen.
    std::vector<engine::Rect> shown;
    for (BonusButton* offer : hud.bonusButtons) {
        ASSERT_NE(offer, nullptr);
        SCOPED_TRACE(BonusButton::BonusName(offer->bonusType));
        engine::GameObject* slider = offer->slider.Get();
        const auto* rect = slider->GetComponent<engine::RectTransform>();
        // The right edge is at or left of x = 0, so no part of the offer shows.
        EXPECT_LE(rect->GetScreenRect().xMax(), 0) << "out of view until offered";
        // Jumps to the end of the slide, so the checks concern the final layout and not the
        // animation.
        slider->transform().SetLocalPosition(BonusButton::kShown);
        const engine::Rect r = rect->GetScreenRect();
        EXPECT_GE(r.xMin(), 0);
        EXPECT_LE(r.xMax(), field.center().x) << "at the left edge";
        EXPECT_GE(r.yMin(), field.yMin());
        EXPECT_LE(r.yMax(), field.yMax()) << "inside the playfield";
        // Comparing the vertical spans is enough, as the offers share the left edge. Touching is
        // allowed: spans of 200 to 300 and 300 to 400 pass.
        for (const engine::Rect& other : shown)
            EXPECT_TRUE(r.yMin() >= other.yMax() || other.yMin() >= r.yMax()) << "two offers overlap";
        shown.push_back(r);
        EXPECT_EQ(engine::UIEventSystem::FindClickHandlerAt(r.center()), ButtonOf(slider))
            << "a press on the offer reaches it";
    }
}

TEST_F(HudSceneTest, UpgradeButtonsSitOnScreenAtTheBottomAndBuyWhenPressed) {
    // Without this the tutorial would hold the upgrade buttons back, and the presses below would
    // be refused.
    gameplay->SetTutorialShown(true);
    ConstructAll();
    state->SetState(GameState::Game);
    Step(10);
    BuyButton* buttons[] = {hud.gameUI->matingSpeed.Get(), hud.gameUI->babyRate.Get(), hud.gameUI->agingRate.Get()};
    for (BuyButton* b : buttons) {
        ASSERT_NE(b, nullptr);
        const engine::Vec2 c = ButtonOf(&b->gameObject())->screenCenter();
        EXPECT_GT(c.x, 0);
        EXPECT_LT(c.x, engine::Screen::width());
        // Screen y grows downwards, so more than 0.75 of the height means the bottom quarter.
        EXPECT_GT(c.y, engine::Screen::height() * 0.75f) << b->gameObject().name();
        EXPECT_LT(c.y, engine::Screen::height());
    }
    engine::Transform* coin = GameUI::CoinTarget();
    ASSERT_NE(coin, nullptr);
    EXPECT_LT(coin->position().y, engine::Screen::height() * 0.2f) << "the money counter is at the top";

    ASSERT_TRUE(Press(ButtonOf(&buttons[0]->gameObject())));
    EXPECT_EQ(gameplay->MatingSpeed().Value(), 1);
    // The balance starts at 1000 and drops by the price of level 0, the level held before the
    // press.
    EXPECT_EQ(gameplay->Money().Value(), 1000 - GameplayService::MatingSpeedCostFor(0));
    ASSERT_TRUE(Press(ButtonOf(&buttons[2]->gameObject())));
    EXPECT_EQ(gameplay->Aging().Value(), 1);
    // Read after both purchases, so the label has to follow the balance and not just show its
    // first value.
    EXPECT_EQ(hud.gameUI->money->text(), std::to_string(gameplay->Money().Value()));
}

TEST_F(HudSceneTest, TheTutorialHidesTheButtonsFromPresses) {
    ConstructAll();
    state->SetState(GameState::Game);
    Step(10);
    // The refused press takes no step, so the waits in this test add up exactly: 10 steps, then
    // 55, then 67.
    EXPECT_FALSE(Press(ButtonOf(&hud.gameUI->matingSpeed->gameObject()))) << "hidden for the first 5 s";
    Step(45);
    EXPECT_FALSE(Press(ButtonOf(&hud.gameUI->babyRate->gameObject())));
    Step(12);  // the pop-in
    EXPECT_TRUE(Press(ButtonOf(&hud.gameUI->matingSpeed->gameObject())));
    EXPECT_EQ(gameplay->MatingSpeed().Value(), 1);
}

TEST_F(HudSceneTest, TheAdOfferPopUpTakesPressesOverTheHud) {
    gameplay->SetTutorialShown(true);
    ConstructAll();
    state->SetState(GameState::Game);
    Step(2);
    ASSERT_EQ(AdCheck::Instance(), hud.adCheck);
    // A list rather than a flag, so that a callback that fires twice fails the comparison as
    // surely as one that never fires.
    std::vector<bool> answers;
    hud.adCheck->Show("Summon the doctor for an ad?", HudScene::kDoctor, [&](bool r) { answers.push_back(r); });
    Step(8);
    EXPECT_FALSE(Press(ButtonOf(&hud.gameUI->matingSpeed->gameObject()))) << "covered by the pop-up";
    // Accepting only requests the rewarded ad; the callback's answer comes once the fake ad
    // service reports success below.
    ASSERT_TRUE(Press(Named(hud.adCheck->gameObject(), "Accept")));
    ASSERT_EQ(ads.rewarded.size(), 1u);
    ads.AnswerRewarded("success");
    EXPECT_EQ(answers, std::vector<bool>{true});
    // Gives the pop-up time to close; until then it would still cover the upgrade button pressed
    // at the end.
    Step(8);
    EXPECT_FALSE(hud.adCheck->visible());
    EXPECT_TRUE(Press(ButtonOf(&hud.gameUI->matingSpeed->gameObject())));
}

TEST_F(HudSceneTest, OfflineEarningsShowsItsTextsAndCollectsThroughItsButton) {
    ConstructAll();
    Step();
    // 125 minutes is 2 hours and 5 minutes, the "2h 5m" looked for in the pop-up.
    clock.Advance(engine::TimeSpan::FromMinutes(125));
    // Regaining focus is what makes the view notice the time away; moving the clock alone does not
    // show the pop-up.
    loop.NotifyFocus(true);
    ASSERT_TRUE(hud.offlineEarnings->visible());
    Step(30);  // the buttons appear one after the other
    engine::GameObject* popUp = hud.offlineEarnings->popUp();
    // Joins all the pop-up's labels into one string, so the checks do not depend on which label
    // holds which text, and a failure prints them all.
    const auto texts = [&] {
        std::vector<engine::UIText*> labels;
        popUp->GetComponentsInChildren(labels);
        std::string all;
        for (auto* l : labels) all += l->text() + "|";
        return all;
    }();
    EXPECT_NE(texts.find("Offline for\n2h 5m"), std::string::npos) << texts;
    EXPECT_NE(texts.find("You earned $"), std::string::npos) << texts;
    const int32_t before = gameplay->Money().Value();
    // Declining the ad still pays out: the money rises and no rewarded ad is requested.
    ASSERT_TRUE(Press(ButtonOf(hud.offlineEarnings->noButton())));
    EXPECT_GT(gameplay->Money().Value(), before);
    EXPECT_TRUE(ads.rewarded.empty());
}

TEST_F(HudSceneTest, TheVibrationSwitchSitsInTheTopRightCornerAndSilencesEveryHudButton) {
    // Nothing is handed this bridge, as it registers itself when made. It is declared before the
    // haptic service and so outlives it.
    RecordingNativeBridge bridge;
    HapticService haptics;
    gameplay->SetTutorialShown(true);
    ConstructAll();
    ASSERT_NE(hud.hapticPopulator, nullptr);
    ASSERT_NE(hud.hapticToggle, nullptr);
    hud.hapticPopulator->Construct(haptics);
    hud.hapticToggle->Construct(haptics);
    state->SetState(GameState::Game);
    Step(10);

    engine::UIButton* toggle = ButtonOf(&hud.hapticToggle->gameObject());
    const engine::Vec2 at = toggle->screenCenter();
    EXPECT_GT(at.x, engine::Screen::width() * 0.8f);
    EXPECT_LT(at.y, engine::Screen::height() * 0.1f);
    engine::GameObject* cross = hud.hapticToggle->cross.Get();
    ASSERT_NE(cross, nullptr);
    // The cross marks vibration as off, so it starts hidden.
    EXPECT_FALSE(cross->activeInHierarchy());

    engine::UIButton* upgrade = ButtonOf(&hud.gameUI->matingSpeed->gameObject());
    ASSERT_TRUE(Press(upgrade));
    EXPECT_EQ(bridge.Vibrations(), (std::vector<std::string>{"vibrate(40,120)"}));
    Step(5);
    ASSERT_TRUE(Press(toggle));
    EXPECT_FALSE(haptics.HapticActive());
    EXPECT_TRUE(cross->activeInHierarchy());
    Step(5);
    ASSERT_TRUE(Press(upgrade));
    EXPECT_EQ(gameplay->MatingSpeed().Value(), 2) << "the button still works, silently";
    // Still the one vibration from the first upgrade: neither the press that switched haptics off
    // nor the upgrade after it added another.
    EXPECT_EQ(bridge.Vibrations().size(), 1u);

    Step(5);
    ASSERT_TRUE(Press(toggle));  // on again: this press is felt
    EXPECT_FALSE(cross->activeInHierarchy());
    // The setting flips before the press is felt, so switching on vibrates and brings the count
    // from 1 to 2.
    EXPECT_EQ(bridge.Vibrations().size(), 2u);
}

TEST_F(HudSceneTest, ThePopUpsAndTheWinScreenVibrateTooButNotTheAdCard) {
    // Looks only at the root object of the component's hierarchy, which is where a populator
    // serving the whole screen has to sit.
    const auto populated = [](engine::Component* c) {
        return c->transform().root()->gameObject().GetComponent<UIHapticPopulator>() != nullptr;
    };
    EXPECT_TRUE(populated(hud.adCheck));
    EXPECT_TRUE(populated(hud.offlineEarnings));
    // The win screen is not part of HudScene::Build, so it is built here for the check.
    EXPECT_TRUE(populated(HudScene::BuildWinScreen()));
    EXPECT_FALSE(populated(hud.adCard)) << "the ad service's screen is not the game's";
}

TEST_F(HudSceneTest, TheGearBesideTheVibrationSwitchOpensTheSettingsWhoseRowsFlipTheirOptions) {
    engine::SilentAudioOutput output;
    // The output is a local reached through a global pointer, which is why the test sets it back
    // to null at the end.
    engine::SetAudioOutput(&output);
    HapticService haptics;
    PlayerSettings settings;
    gameplay->SetTutorialShown(true);
    ConstructAll();
    hud.hapticPopulator->Construct(haptics);
    hud.hapticToggle->Construct(haptics);
    ASSERT_NE(hud.settings, nullptr);
    hud.settings->Construct(settings);
    // The settings pop-up has its own root and its own populator, so constructing the HUD's
    // populator does not cover it.
    hud.settings->transform().root()->gameObject().GetComponent<UIHapticPopulator>()->Construct(haptics);
    state->SetState(GameState::Game);
    Step(10);

    engine::UIButton* gear = Named(hud.gameUI->gameObject(), "SettingsButton");
    ASSERT_NE(gear, nullptr);
    const engine::Vec2 at = gear->screenCenter();
    EXPECT_GT(at.x, engine::Screen::width() * 0.6f);
    EXPECT_LT(at.x, ButtonOf(&hud.hapticToggle->gameObject())->screenCenter().x);
    EXPECT_LT(at.y, engine::Screen::height() * 0.1f);
    EXPECT_FALSE(hud.settings->isOpen());
    ASSERT_TRUE(Press(gear));
    EXPECT_EQ(output.requests(engine::Sound::Button), 1) << "HUD buttons click";
    Step(5);
    ASSERT_TRUE(hud.settings->isOpen());
    EXPECT_FALSE(Press(ButtonOf(&hud.gameUI->matingSpeed->gameObject()))) << "covered by the pop-up";

    std::vector<engine::UIButton*> rows;
    hud.settings->gameObject().GetComponentsInChildren(rows);
    // Drops the pop-up's other buttons, such as Done. The rows left are indexed by the panel's
    // option constants, so their order in the hierarchy must match those constants.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](auto* b) { return b->gameObject().name() != "Option"; }),
               rows.end());
    ASSERT_EQ(rows.size(), static_cast<size_t>(SettingsPanel::kOptionCount));
    ASSERT_TRUE(Press(rows[SettingsPanel::kMusic]));
    EXPECT_FALSE(settings.musicOn());
    EXPECT_EQ(hud.settings->stateText[SettingsPanel::kMusic]->text(), "Off");
    EXPECT_EQ(output.requests(engine::Sound::Button), 2) << "the pop-up's buttons click too";
    ASSERT_TRUE(Press(rows[SettingsPanel::kSound]));
    EXPECT_FALSE(output.soundEnabled());
    ASSERT_TRUE(Press(Named(hud.settings->gameObject(), "Done")));
    // The count runs 1 for the gear and 2 for the music row; switching sound off takes effect
    // before its own click, so that press and Done add nothing.
    EXPECT_EQ(output.requests(engine::Sound::Button), 2) << "sound off: the last two clicks are silent";
    Step(10);
    EXPECT_FALSE(hud.settings->isOpen());
    EXPECT_TRUE(Press(ButtonOf(&hud.gameUI->matingSpeed->gameObject())));
    engine::SetAudioOutput(nullptr);
}

TEST_F(HudSceneTest, EveryLabelIsAtLeastTwelvePixelsTallInTheSmallestWindow) {
    // The size is set before the win screen is built, and the step afterwards lets the canvases
    // work out their scale for it.
    engine::Screen::SetSize(360, 640);
    HudScene::BuildWinScreen();
    Step();
    std::vector<engine::UIText*> labels;
    // Inactive labels are included, so pop-ups that are closed at this point are measured as well.
    loop.scene().FindObjectsOfType(labels, true);
    // Guards against an empty search, which would let the loop below pass without checking
    // anything.
    ASSERT_GT(labels.size(), 20u);
    for (engine::UIText* label : labels) {
        const engine::Canvas* canvas = label->transform().root()->gameObject().GetComponent<engine::Canvas>();
        ASSERT_NE(canvas, nullptr) << label->gameObject().name();
        // Font size is in canvas units, so it is scaled to pixels first: a size of 36 on a canvas
        // scaled by one third just reaches 12.
        EXPECT_GE(label->fontSize() * canvas->scaleFactor(), 12.0f) << label->gameObject().name() << ": " << label->text();
    }
}

}  // namespace
}  // namespace game::testing
