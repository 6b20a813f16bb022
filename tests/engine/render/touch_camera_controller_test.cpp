// The map camera control: placement from tilt and zoom, grab-the-ground panning inside the boundaries,
// drags that start on the interface, and zoom by wheel and pinch within the limits.

#include "engine/render/touch_camera_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/context.h"
#include "engine/core/engine_loop.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"

namespace engine {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class TouchCameraControllerTest : public ::testing::Test {
protected:
    TouchCameraControllerTest() {
        Context::ResetForTests();
        rig = GameObject::Create("cameraRig");
        GameObject* holder = GameObject::Create("cameraController", &rig->transform());
        holder->SetTag(Camera::kMainCameraTag);
        camera = holder->AddComponent<Camera>();
        controller = holder->AddComponent<TouchCameraController>();
        loop.Step(kDt);
    }
    ~TouchCameraControllerTest() override { Context::ResetForTests(); }

    void Drag(Vec2 from, Vec2 to, int steps = 4) {
        Input::Inject(InputEvent::PointerDown(from));
        loop.Step(kDt);
        for (int i = 1; i <= steps; ++i) {
            Input::Inject(InputEvent::PointerMove(from + (to - from) * (static_cast<float>(i) / steps)));
            loop.Step(kDt);
        }
        Input::Inject(InputEvent::PointerUp(to));
        loop.Step(kDt);
    }
    Vec3 rigPosition() const { return rig->transform().position(); }

    EngineLoop loop;
    GameObject* rig = nullptr;
    Camera* camera = nullptr;
    TouchCameraController* controller = nullptr;
    const Vec2 centre{270, 480};
};

TEST_F(TouchCameraControllerTest, ZoomIsTheDistanceToTheRigAlongTheView) {
    rig->transform().SetPosition({-40, 5, 60});
    controller->SetZoom(100);
    const Vec3 cam = camera->transform().position();
    EXPECT_NEAR(cam.y - 5, 100 * std::sin(60 * kDeg2Rad), 1e-3f);
    EXPECT_NEAR(60 - cam.z, 100 * std::cos(60 * kDeg2Rad), 1e-3f);
    EXPECT_NEAR(Vec3::Distance(cam, rigPosition()), 100, 1e-3f);
    // The rig's origin is what the middle of the screen shows.
    const Vec3 s = camera->WorldToScreenPoint(rigPosition());
    EXPECT_NEAR(s.x, 270, 1e-2f);
    EXPECT_NEAR(s.y, 480, 1e-2f);
    EXPECT_NEAR(s.z, 100, 1e-3f);
}

TEST_F(TouchCameraControllerTest, DragKeepsTheGrabbedGroundUnderThePointer) {
    const Vec2 from = centre + Vec2{-60, 80}, to = centre + Vec2{100, -150};
    const Ray grabRay = camera->ScreenPointToRay(from);
    const Vec3 grabbed = grabRay.GetPoint(-grabRay.origin.y / grabRay.direction.y);
    Drag(from, to);
    const Vec3 s = camera->WorldToScreenPoint(grabbed);
    EXPECT_NEAR(s.x, to.x, 0.05f);
    EXPECT_NEAR(s.y, to.y, 0.05f);
    EXPECT_EQ(rigPosition().y, 0) << "panning never changes the height";
    EXPECT_FALSE(controller->panning());
}

TEST_F(TouchCameraControllerTest, BoundariesClampAPan) {
    controller->SetBoundaries({-10, -20}, {10, 20});
    Drag(centre, centre + Vec2{500, 0});  // drags the map right: the rig moves far left
    EXPECT_FLOAT_EQ(rigPosition().x, -10);
    Drag(centre, centre + Vec2{0, 700});  // drags the map down: the rig moves far forward
    EXPECT_FLOAT_EQ(rigPosition().z, 20);
    // Set boundaries clamp the rig at once, as when an area starts.
    controller->SetBoundaries({50, 50}, {60, 60});
    EXPECT_FLOAT_EQ(rigPosition().x, 50);
    EXPECT_FLOAT_EQ(rigPosition().z, 50);
    EXPECT_THROW(controller->SetBoundaries({1, 0}, {0, 0}), std::invalid_argument);
}

TEST_F(TouchCameraControllerTest, DragStartedOverTheInterfaceDoesNotPan) {
    Canvas* hud = GameObject::Create("hud")->AddComponent<Canvas>();
    GameObject* bar = GameObject::Create("bottomBar", &hud->transform());
    RectTransform& rt = RectTransform::Of(*bar);
    rt.SetAnchors({0, 0}, {1, 0});
    rt.SetPivot({0.5f, 0});
    rt.SetSizeDelta({0, 300});  // the bottom 150 pixels
    rt.SetAnchoredPosition({0, 0});
    bar->AddComponent<UIImage>();

    Drag({270, 900}, {270, 400});
    EXPECT_EQ(rigPosition(), Vec3(0, 0, 0));
    // A drag from the map onto the bar pans all the way.
    Drag({270, 400}, {270, 900});
    EXPECT_GT(rigPosition().z, 0);
}

TEST_F(TouchCameraControllerTest, WheelZoomsWithinTheLimits) {
    controller->SetZoomLimits(30, 200);
    controller->SetZoom(100);
    struct Case {
        float notches, zoom;
    };
    const Case cases[] = {{1, 90}, {-2, 90 / 0.81f}, {30, 30}, {-60, 200}};
    for (const Case& c : cases) {
        Input::Inject(InputEvent::Wheel({0, c.notches}));
        loop.Step(kDt);
        EXPECT_NEAR(controller->zoom(), c.zoom, 1e-3f) << c.notches << " notches";
    }
    EXPECT_NEAR(Vec3::Distance(camera->transform().position(), rigPosition()), 200, 1e-3f);
    controller->SetZoom(1000);
    EXPECT_FLOAT_EQ(controller->zoom(), 200);
    EXPECT_THROW(controller->SetZoomLimits(0, 10), std::invalid_argument);
}

TEST_F(TouchCameraControllerTest, PinchZoomsWithoutPanning) {
    controller->SetZoom(100);
    Input::Inject(InputEvent::TouchDown(1, {170, 480}));
    Input::Inject(InputEvent::TouchDown(2, {370, 480}));
    loop.Step(kDt);
    Input::Inject(InputEvent::TouchMove(1, {70, 480}));
    Input::Inject(InputEvent::TouchMove(2, {470, 480}));  // fingers twice as far apart
    loop.Step(kDt);
    EXPECT_NEAR(controller->zoom(), 50, 1e-3f);
    EXPECT_EQ(rigPosition(), Vec3(0, 0, 0));
    // One finger lifts; the other one moving on starts a fresh drag, without a jump.
    Input::Inject(InputEvent::TouchUp(2, {470, 480}));
    loop.Step(kDt);
    loop.Step(kDt);
    EXPECT_EQ(rigPosition(), Vec3(0, 0, 0));
    Input::Inject(InputEvent::TouchMove(1, {70, 380}));
    loop.Step(kDt);
    EXPECT_NE(rigPosition(), Vec3(0, 0, 0));
}

TEST_F(TouchCameraControllerTest, AReleasedDragGlidesOnAndComesToRestAStillOneDoesNot) {
    // A quick drag released while moving: the map carries on the way it went, slowing down.
    Drag(centre, centre + Vec2{200, 0});
    const float released = rigPosition().x;
    ASSERT_LT(released, 0) << "dragging the map right moves the rig left";
    float last = released, biggestStep = 0;
    for (int f = 0; f < 120; ++f) {  // 2 s
        loop.Step(kDt);
        biggestStep = std::max(biggestStep, last - rigPosition().x);
        EXPECT_LE(rigPosition().x, last + 1e-4f) << "it never turns back";
        last = rigPosition().x;
    }
    EXPECT_LT(last, released - 5) << "it glided";
    EXPECT_EQ(controller->glideVelocity(), Vec2(0, 0)) << "and came to rest";
    EXPECT_LT(biggestStep, (released - last) / 3) << "slowing down, not jumping";

    // Held still before the release: nothing to carry on.
    Input::Inject(InputEvent::PointerDown(centre));
    loop.Step(kDt);
    Input::Inject(InputEvent::PointerMove(centre + Vec2{200, 0}));
    loop.Step(kDt);
    for (int f = 0; f < 20; ++f) loop.Step(kDt);
    Input::Inject(InputEvent::PointerUp(centre + Vec2{200, 0}));
    loop.Step(kDt);
    const Vec3 still = rigPosition();
    for (int f = 0; f < 60; ++f) loop.Step(kDt);
    EXPECT_NEAR(rigPosition().x, still.x, 0.05f);
}

TEST_F(TouchCameraControllerTest, PansPastTheViewBoundsGiveWayAndEaseBackToTheEdge) {
    // A long drag held at its end: the rig goes far right. Without bounds the grabbed ground follows.
    const auto holdDrag = [&] {
        Input::Inject(InputEvent::PointerDown(centre));
        loop.Step(kDt);
        Input::Inject(InputEvent::PointerMove(centre + Vec2{-600, 0}));
        for (int f = 0; f < 6; ++f) loop.Step(kDt);
        return rigPosition().x;
    };
    const float full = holdDrag();
    Input::Inject(InputEvent::PointerUp(centre + Vec2{-600, 0}));
    loop.Step(kDt);
    rig->transform().SetPosition({});
    ASSERT_GT(full, 60);
    // The view's centre point (the rig here: no focus offset) may rest within x -20..20, z -20..20.
    controller->SetViewBounds({-20, -20}, {20, 20});
    const float held = holdDrag();
    EXPECT_NEAR(held, 20 + (full - 20) * TouchCameraController::kOverscroll, 0.05f)
        << "the edge gives way, a share of the drag past it";
    Input::Inject(InputEvent::PointerUp(centre + Vec2{-600, 0}));
    loop.Step(kDt);
    float last = rigPosition().x, biggestStep = 0;
    for (int f = 0; f < 60; ++f) {  // 1 s: back to the edge
        loop.Step(kDt);
        EXPECT_LE(rigPosition().x, last + 1e-4f) << "straight back, no bounce";
        biggestStep = std::max(biggestStep, last - rigPosition().x);
        last = rigPosition().x;
    }
    EXPECT_FLOAT_EQ(rigPosition().x, 20) << "at rest on the edge";
    EXPECT_LT(biggestStep, (held - 20) * 0.5f) << "eased, not snapped";

    // The focus offset counts: it is the ground at the screen's centre that stays over the country.
    controller->SetFocusOffset({0, 0, -22});
    loop.Step(kDt);
    for (int f = 0; f < 60; ++f) loop.Step(kDt);
    EXPECT_NEAR(rigPosition().z + controller->focusOffset().z, -20, 1e-3f);
    EXPECT_THROW(controller->SetViewBounds({1, 0}, {0, 0}), std::invalid_argument);
}

}  // namespace
}  // namespace engine
