// The small widgets: the welcome card that goes away on a tap, the press punch that never drifts, the
// safe-area fitter and its error, and the wiggling icon.

#include <gtest/gtest.h>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/render/screen.h"
#include "engine/tween/tweens.h"
#include "ui/button_punch.h"
#include "ui/ga_fix.h"
#include "ui/go_away_item.h"
#include "ui/hud_fixture.h"
#include "ui/icon_wiggle.h"
#include "ui/ui_safe_area_scaler.h"

namespace game::testing {
namespace {

// Drives each small widget on a bare canvas through the real engine loop, without the economy or
// the HUD. A test builds its element with UiChild, adds the widget, sends taps or clicks directly
// and then steps frames of 0.05 s, so frame counts stand for tween time: 20 frames are one second.
// Most checks read the outcome from the element's scale, active state or log lines. The engine
// context is reset before and after each test, which keeps objects of one test out of the next.
class WidgetTest : public ::testing::Test {
protected:
    static constexpr float kDt = 0.05f;
    WidgetTest() {
        engine::Context::ResetForTests();
        canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }
    ~WidgetTest() override { engine::Context::ResetForTests(); }
    void Step(int frames = 1) { loop.Run(frames, kDt); }

    engine::EngineLoop loop;
    engine::GameObject* canvas = nullptr;
};

TEST_F(WidgetTest, GoAwayItemPopsInWithItsTextAndTwoTapsStillLeaveItInactive) {
    engine::GameObject* card = UiChild("Card", &canvas->transform());
    engine::GameObject* labelObject = UiChild("Label", &card->transform());
    auto* label = labelObject->AddComponent<engine::UIText>();
    // Init must find the label even though it is inactive, so the search for it has to include
    // inactive children.
    labelObject->SetActive(false);  // inactive labels count too
    auto* item = card->AddComponent<GoAwayItem>();
    card->SetActive(false);

    item->OnClick();
    EXPECT_EQ(engine::tween::ActiveCount(), 0) << "an inactive card ignores the tap";

    item->Init("Welcome to Ireland!");
    EXPECT_TRUE(card->activeSelf());
    EXPECT_EQ(label->text(), "Welcome to Ireland!");
    // Init puts the card at scale 0 straight away, before any frame runs. Eleven frames (0.55 s)
    // then cover the whole pop to full size.
    EXPECT_FLOAT_EQ(card->transform().localScale().x, 0.0f);
    Step(11);
    EXPECT_FLOAT_EQ(card->transform().localScale().x, 1.0f);

    item->OnClick();
    Step(4);
    // The first shrink is only 0.2 s in, so two are under way. Whichever ends last, the card must
    // finish inactive at scale 0.
    item->OnClick();  // a second shrink on top of the first
    Step(20);
    EXPECT_FALSE(card->activeSelf());
    EXPECT_FLOAT_EQ(card->transform().localScale().x, 0.0f);

    // Shown again while a shrink still runs: the old shrink must not take the new card away.
    item->Init("again");
    Step(11);
    item->OnClick();
    Step(3);
    item->Init("once more");
    // Twenty frames were enough above for a shrink to run out, so an old one left running would
    // have hidden the card by now.
    Step(20);
    EXPECT_TRUE(card->activeSelf());
    EXPECT_FLOAT_EQ(card->transform().localScale().x, 1.0f);
}

// Runs once with the object's own scale of 1.2 as the rest scale and once with the override of
// 0.8.
TEST_F(WidgetTest, ButtonPunchRestartsFromTheRestScaleSoItNeverDrifts) {
    for (bool overrideScale : {false, true}) {
        engine::GameObject* o = UiChild("Button", &canvas->transform());
        o->transform().SetLocalScale({1.2f, 1.2f, 1.2f});
        auto* button = o->AddComponent<engine::UIButton>();
        auto* punch = o->AddComponent<ButtonPunch>();
        punch->overrideScale = overrideScale;
        punch->overrideStartScale = {0.8f, 0.8f, 0.8f};
        // Both override fields are set before this first frame, so the punch can pick up its rest
        // scale with them in place.
        Step();
        const float rest = overrideScale ? 0.8f : 1.2f;
        for (int i = 0; i < 6; ++i) {
            button->OnPointerClick({});
            // Clicks come 0.02 s apart, while the previous punch is still running. If a punch took
            // the current, already shrunken scale as its start, six of them would add up and the
            // button would settle below its rest scale.
            loop.Run(1, 0.02f);
            EXPECT_LT(o->transform().localScale().x, rest) << "shrinks";
        }
        Step(5);
        EXPECT_FLOAT_EQ(o->transform().localScale().x, rest);
        EXPECT_FLOAT_EQ(o->transform().localScale().y, rest);
    }
}

TEST_F(WidgetTest, SafeAreaScalerRefusesAnObjectOutsideTheInterface) {
    engine::LogCapture log;
    // Made with plain Create, not UiChild, so it has no RectTransform for the scaler to work on.
    engine::GameObject::Create("NotUI")->AddComponent<UISafeAreaScaler>();
    Step();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Script not attached to UI element!"));
}

TEST_F(WidgetTest, SafeAreaScalerPinsTheElementBelowTheNotch) {
    engine::Screen::SetSafeArea({0, 48, 540, 900});  // 48 px notch, 12 px below the safe area
    engine::GameObject* o = UiChild("Top", &canvas->transform());
    auto* rect = o->GetComponent<engine::RectTransform>();
    // Stretched anchors with no size delta make the element fill the canvas, so any change in its
    // size comes from the scaler.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    engine::LogCapture log;
    o->AddComponent<UISafeAreaScaler>();
    Step();
    // 540 x 960 shows the 1080 x 1920 reference at half size: 2 canvas units per pixel.
    EXPECT_FLOAT_EQ(rect->size().y, 2 * 900 - UISafeAreaScaler::kBottomReserve);
    const engine::Rect screen = rect->GetScreenRect();
    EXPECT_NEAR(screen.y, 48, 0.01f) << "top edge under the notch";
    // The logged value counts from the bottom of the screen, 12 + 900 = 912, while screen.y above
    // counts from the top and gives 48.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "ymax: 912"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "height: 900"));
}

TEST_F(WidgetTest, IconWiggleOnlyStartsWhileItsPictureShows) {
    engine::GameObject* o = UiChild("Icon", &canvas->transform());
    auto* image = o->AddComponent<engine::UIImage>();
    image->SetEnabled(false);
    auto* wiggle = o->AddComponent<IconWiggle>();
    Step(5);
    EXPECT_FALSE(wiggle->wiggle().IsActive());
    image->SetEnabled(true);
    Step();
    ASSERT_TRUE(wiggle->wiggle().IsActive());
    const float length = wiggle->wiggle().duration();
    EXPECT_GE(length, 11.0f);
    EXPECT_LE(length, 21.0f);
    image->SetEnabled(false);
    // Runs past the end of the current wiggle: 11 s would be about 220 frames, and the two extra
    // ones make up for the cast rounding down.
    Step(static_cast<int>(length / kDt) + 2);
    EXPECT_FALSE(wiggle->wiggle().IsActive()) << "the running one finishes";
    Step(5);
    EXPECT_FALSE(wiggle->wiggle().IsActive()) << "and no new one starts";
    // A finished wiggle leaves the icon at its normal scale.
    EXPECT_FLOAT_EQ(o->transform().localScale().x, 1.0f);
}

TEST_F(WidgetTest, GAFixInitialisesAnalyticsOncePerProcessAndSurvivesSceneLoads) {
    RecordingAnalytics analytics;
    IAnalyticsService* previous = OutsideServices::SetAnalytics(&analytics);
    // The initialised flag is static, so it is cleared here in case something set it earlier, and
    // again at the end for whatever runs next.
    GAFix::ResetForTests();
    engine::GameObject* first = engine::GameObject::Create("GA");
    first->AddComponent<GAFix>();
    engine::GameObject::Create("GA again")->AddComponent<GAFix>();
    // No frame has run, so the event was recorded while the first component was being added; the
    // second one sent nothing.
    EXPECT_EQ(analytics.events.size(), 1u);
    EXPECT_TRUE(first->dontDestroyOnLoad());
    EXPECT_TRUE(GAFix::initialized());
    GAFix::ResetForTests();
    // The recorder is a local object, so the previous service has to be back in place before it
    // goes out of scope.
    OutsideServices::SetAnalytics(previous);
}

}  // namespace
}  // namespace game::testing
