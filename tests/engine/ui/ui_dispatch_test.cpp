// Pointer dispatch: which element a press reaches, when a click counts, and what never gets hit.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/ui_event_system.h"
#include "engine/ui/ui_text.h"
#include "engine/ui/ui_toggle.h"
#include "ui_scene.h"

namespace engine::testing {
namespace {

// Checks pointer dispatch end to end: each test builds UI elements on a canvas, injects pointer or
// touch events into Input and steps the loop, then looks at click counters or asks UIEventSystem
// directly. The Press and Release helpers each run one frame, so a Tap spans two; injected events
// have no effect here until a step runs. Positions given to Tap are screen pixels while element
// offsets and sizes are canvas units, and 300 units come to 150 pixels in these tests. The last
// test leaves the fixture out and builds its own loops.
class UIDispatchTest : public UIScene {
protected:
    Canvas* canvas = MakeCanvas("hud");
    const Vec2 centre{270, 480};
};

// With half a pixel per unit, the lower button covers x 170 to 370 and the upper one, shifted by
// 50 pixels, covers 220 to 420. The centre at 270 is inside both, while 180 is inside the lower
// one only.
TEST_F(UIDispatchTest, LaterSiblingIsOnTop) {
    int below = 0, above = 0;
    MakeButton("below", *canvas, {0, 0}, {400, 400}, &below);
    UIButton* top = MakeButton("above", *canvas, {100, 0}, {400, 400}, &above);
    Tap(centre);  // inside both
    EXPECT_EQ(below, 0);
    EXPECT_EQ(above, 1);
    Tap({270 - 90, 480});  // left of the upper one: only the lower one is there
    EXPECT_EQ(below, 1);
    EXPECT_EQ(above, 1);
    EXPECT_EQ(UIEventSystem::FindClickHandlerAt(centre), top);
}

// The front canvas is created first, so creation order alone would put "back" on top. Sorting
// order 10 against 0 has to win, both for the hit and for the draw order.
TEST_F(UIDispatchTest, CanvasSortOrderBeatsCreationOrder) {
    Canvas* front = canvas;
    front->SetSortingOrder(10);
    Canvas* back = MakeCanvas("background", 0);
    int frontClicks = 0, backClicks = 0;
    MakeButton("front", *front, {0, 0}, {200, 200}, &frontClicks);
    MakeButton("back", *back, {0, 0}, {200, 200}, &backClicks);
    Tap(centre);
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 0);

    std::vector<UIGraphic*> order;
    // Draw order runs from bottom to top, so the element that takes the click is the last one in
    // the list.
    Canvas::CollectGraphicsInDrawOrder(order);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0]->name(), "back");
    EXPECT_EQ(order[1]->name(), "front");
}

// Lays a 600-unit cover over a 300-unit button, so a tap in the centre always falls inside both.
// The button's click count then tells whether the cover took the press.
TEST_F(UIDispatchTest, WhatDoesNotBlockAndWhatIsNotHit) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing; a
        // capturing lambda would not convert to it.
        void (*cover)(GameObject& cover);
        bool blocks;
    };
    const Case cases[] = {
        {"image that is no raycast target",
         [](GameObject& o) { o.AddComponent<UIImage>()->SetRaycastTarget(false); }, false},
        {"label (not a target by default)", [](GameObject& o) { o.AddComponent<UIText>()->SetText("Buy"); },
         false},
        {"inactive image",
         [](GameObject& o) {
             o.AddComponent<UIImage>();
             o.SetActive(false);
         },
         false},
        {"disabled image", [](GameObject& o) { o.AddComponent<UIImage>()->SetEnabled(false); }, false},
        {"image at scale 0",
         [](GameObject& o) {
             o.AddComponent<UIImage>();
             // The object stays active and its image enabled; the zero scale alone leaves no area
             // to hit.
             o.transform().SetLocalScale({0, 0, 0});
         },
         false},
        {"plain image", [](GameObject& o) { o.AddComponent<UIImage>(); }, true},
    };
    for (const Case& c : cases) {
        int clicks = 0;
        UIButton* button = MakeButton("button", *canvas, {0, 0}, {300, 300}, &clicks);
        GameObject* cover = MakeElement("cover", *canvas, {0, 0}, {600, 600});
        c.cover(*cover);
        Tap(centre);
        EXPECT_EQ(clicks, c.blocks ? 0 : 1) << c.what;
        EXPECT_EQ(UIEventSystem::IsPointerOverUI(centre), true) << c.what;  // the button is always there
        Destroy(cover);
        Destroy(&button->gameObject());
        // Gives the loop a frame after both Destroy calls, before the next round builds at the
        // same place. A cover left over from an earlier case would falsify the next count.
        loop.Step(kDt);
    }
}

TEST_F(UIDispatchTest, InactiveButtonOnTopIsSkipped) {
    int below = 0, above = 0;
    MakeButton("below", *canvas, {0, 0}, {300, 300}, &below);
    UIButton* top = MakeButton("above", *canvas, {0, 0}, {300, 300}, &above);
    top->gameObject().SetActive(false);
    Tap(centre);
    EXPECT_EQ(below, 1);
    EXPECT_EQ(above, 0);
}

// Unlike an inactive button, a non-interactable one is still hit and stops the press, so nothing
// falls through to the button below. Making it interactable again restores its click with no other
// setup.
TEST_F(UIDispatchTest, NonInteractableButtonEatsTheClick) {
    int below = 0, above = 0;
    MakeButton("below", *canvas, {0, 0}, {300, 300}, &below);
    UIButton* top = MakeButton("above", *canvas, {0, 0}, {300, 300}, &above);
    top->SetInteractable(false);
    Tap(centre);
    EXPECT_EQ(below, 0);
    EXPECT_EQ(above, 0);
    top->SetInteractable(true);
    Tap(centre);
    EXPECT_EQ(above, 1);
}

// Runs several press and release pairs through the same two buttons, so the counters carry over
// from one step to the next. Button a covers x 70 to 170 and b covers 370 to 470, both at y 430 to
// 530.
TEST_F(UIDispatchTest, ClickNeedsPressAndReleaseOnTheSameButton) {
    int a = 0, b = 0;
    MakeButton("a", *canvas, {-300, 0}, {200, 200}, &a);
    MakeButton("b", *canvas, {300, 0}, {200, 200}, &b);
    const Vec2 onA{270 - 150, 480}, onB{270 + 150, 480}, nowhere{270, 100};

    Press(onA);
    Release(onB);
    EXPECT_EQ(a + b, 0) << "pressed on a, released on b";
    Press(nowhere);
    Release(onA);
    EXPECT_EQ(a, 0) << "pressed off any button";
    Press(onA);
    EXPECT_EQ(a, 0) << "a press alone is no click";
    Input::Inject(InputEvent::PointerMove(nowhere));  // wandering off and back is fine
    loop.Step(kDt);
    // The release point is (140, 500), still inside a. A click asks for the same button at both
    // ends, not for the same position.
    Release(onA + Vec2{20, 20});
    EXPECT_EQ(a, 1);
    Input::Inject(InputEvent::PointerDown(onB, 1));  // the right button does not click
    Input::Inject(InputEvent::PointerUp(onB, 1));
    loop.Step(kDt);
    EXPECT_EQ(b, 0);
    // Press and release injected for the same frame (the autoplay bot's tap) still click.
    Input::Inject(InputEvent::PointerDown(onB));
    // There is no step between down and up, so both events are handled within a single frame, in
    // the order they were injected.
    Input::Inject(InputEvent::PointerUp(onB));
    loop.Step(kDt);
    EXPECT_EQ(b, 1);
}

TEST_F(UIDispatchTest, ButtonDeactivatedWhilePressedDoesNotClick) {
    int clicks = 0;
    UIButton* b = MakeButton("b", *canvas, {0, 0}, {200, 200}, &clicks);
    Press(centre);
    EXPECT_EQ(UIEventSystem::pressedHandler(), b);
    // The press has already been remembered as b's. Deactivating b must cancel the click, and the
    // release must still clear the remembered handler so that no later press inherits it.
    b->gameObject().SetActive(false);
    Release(centre);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(UIEventSystem::pressedHandler(), nullptr);
}

/// Records pointer-down events (a tap zone that is not a button).
class DownRecorder : public Component, public IPointerDownHandler {
public:
    std::vector<Vec2> presses;
    // Stores the position of the press itself, which the test compares with the injected point.
    void OnPointerDown(const PointerEventData& e) override { presses.push_back(e.pressPosition); }
};

// The hit test finds graphics, not handlers: the press lands on the icon's image, and the search
// for a handler then climbs from the icon to its parent, the zone.
TEST_F(UIDispatchTest, PointerDownGoesToTheNearestHandlerUpTheHierarchy) {
    GameObject* zone = MakeElement("zone", *canvas, {0, 0}, {1000, 1000});
    DownRecorder* recorder = zone->AddComponent<DownRecorder>();
    GameObject* icon = MakeElement("icon", *zone->GetComponent<RectTransform>(), {0, 0}, {100, 100});
    icon->AddComponent<UIImage>();  // the zone itself has no graphic: the press lands on its child
    Press(centre);
    ASSERT_EQ(recorder->presses.size(), 1u);
    EXPECT_EQ(recorder->presses[0], centre);
    Release(centre);
    Press({270, 900});  // outside the icon: nothing of the zone is drawn there
    EXPECT_EQ(recorder->presses.size(), 1u);
}

// Disabling the nested canvas takes everything below it out of hit testing although the objects
// stay active. The outer canvas has no other graphic, so the pointer is then over no UI at all.
TEST_F(UIDispatchTest, DisabledNestedCanvasHidesItsButton) {
    GameObject* holder = MakeElement("buyButton", *canvas, {0, 0}, {300, 300});
    Canvas* own = holder->AddComponent<Canvas>();
    int clicks = 0;
    MakeButton("button", *holder->GetComponent<RectTransform>(), {0, 0}, {300, 300}, &clicks);
    own->SetEnabled(false);
    Tap(centre);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(UIEventSystem::IsPointerOverUI(centre));
    own->SetEnabled(true);
    Tap(centre);
    EXPECT_EQ(clicks, 1);
}

// The throwing listener is registered first, so the second one only runs if the exception is
// caught for each listener rather than around the whole click. The error must be logged exactly
// once.
TEST_F(UIDispatchTest, ThrowingListenerIsLoggedAndOthersStillRun) {
    int clicks = 0;
    UIButton* b = MakeButton("b", *canvas, {0, 0}, {200, 200}, nullptr);
    b->onClick.AddListener([] { throw std::runtime_error("boom"); });
    b->onClick.AddListener([&] { ++clicks; });
    LogCapture capture;
    Tap(b->screenCenter());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, "boom"), 1);
}

TEST_F(UIDispatchTest, ListenerRemovedDuringTheClickStaysQuiet) {
    UIButton* b = MakeButton("b", *canvas, {0, 0}, {200, 200}, nullptr);
    int first = 0, second = 0;
    // Captured by reference because the id is only known once the second listener has been added,
    // after the first lambda is written.
    int secondId = 0;
    b->onClick.AddListener([&] {
        ++first;
        b->onClick.RemoveListener(secondId);
    });
    secondId = b->onClick.AddListener([&] { ++second; });
    Tap(centre);
    // On this tap the first listener removes an id that is already gone, which must do no harm:
    // first reaches 2 and one listener remains.
    Tap(centre);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(b->onClick.listenerCount(), 1);
}

TEST_F(UIDispatchTest, ToggleFlipsOnClickAndReportsChanges) {
    GameObject* o = MakeElement("sound", *canvas, {0, 0}, {200, 200});
    o->AddComponent<UIImage>();
    UIToggle* toggle = o->AddComponent<UIToggle>();
    GameObject* checkObject = MakeElement("check", *o->GetComponent<RectTransform>(), {0, 0}, {50, 50});
    UIImage* check = checkObject->AddComponent<UIImage>();
    // Handing over the mark brings it in line with the toggle at once: the toggle starts off, so
    // the image gets disabled.
    toggle->SetGraphic(check);
    EXPECT_FALSE(check->enabled());
    std::vector<bool> changes;
    toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });

    Tap(centre);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(check->enabled());
    // The mark is enabled now and sits at the toggle's centre, so this tap falls inside both
    // images and must still reach the toggle.
    Tap(centre);
    EXPECT_FALSE(toggle->isOn());
    toggle->SetIsOn(false);  // no change, no notice
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(check->enabled());
    toggle->SetInteractable(false);
    Tap(centre);
    EXPECT_TRUE(toggle->isOn());
    // Only the two taps that flipped the value are reported. Setting the same value, setting it
    // without notice and tapping while not interactable add nothing.
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(UIDispatchTest, PointerOverUIFollowsMouseOrFingers) {
    MakeButton("b", *canvas, {0, 0}, {200, 200}, nullptr);
    Input::Inject(InputEvent::PointerMove(centre));
    loop.Step(kDt);
    EXPECT_TRUE(UIEventSystem::IsPointerOverUI());
    // A finger elsewhere: the stale mouse position no longer counts.
    Input::Inject(InputEvent::TouchDown(7, {20, 20}));
    loop.Step(kDt);
    EXPECT_FALSE(UIEventSystem::IsPointerOverUI());
    // The mouse position has been at the centre all along, so the change from false to true can
    // only come from the finger.
    Input::Inject(InputEvent::TouchMove(7, centre));
    loop.Step(kDt);
    EXPECT_TRUE(UIEventSystem::IsPointerOverUI());
}

// Each round creates and destroys its own loop. If the dispatch were hooked up only once per
// process, the second round would count no click.
TEST(UIDispatchLoopTest, EachNewLoopGetsTheDispatchAgain) {
    for (int round = 0; round < 2; ++round) {
        EngineLoop loop;
        Canvas* canvas = GameObject::Create("hud")->AddComponent<Canvas>();
        GameObject* o = GameObject::Create("b", &canvas->transform());
        RectTransform::Of(*o).SetSizeDelta({200, 200});
        o->AddComponent<UIImage>();
        int clicks = 0;
        o->AddComponent<UIButton>()->onClick.AddListener([&] { ++clicks; });
        Input::Inject(InputEvent::PointerDown({270, 480}));
        Input::Inject(InputEvent::PointerUp({270, 480}));
        loop.Step(1.0f / 60);
        EXPECT_EQ(clicks, 1) << "round " << round;
    }
}

}  // namespace
}  // namespace engine::testing
