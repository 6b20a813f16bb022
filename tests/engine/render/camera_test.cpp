// Camera projections: known screen positions, the round trip between screen and world, and which camera is
// the main one.

#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/context.h"
#include "engine/core/engine_loop.h"
#include "engine/render/screen.h"
#include "support/expect_near.h"

namespace engine {
namespace {

using game::testing::ExpectNear;

// Checks how cameras map world points to screen pixels and back, which camera counts as main, and
// which settings are refused. The tests build cameras through MakeCamera, and the expected pixels
// assume the 540 x 960 screen that a reset leaves behind. Screen and camera state outlive a single
// test, so the fixture resets them before and after. As a member, the loop is constructed before
// the constructor body and destroyed after the destructor body, so it exists during both resets.
class CameraTest : public ::testing::Test {
protected:
    CameraTest() { Context::ResetForTests(); }
    ~CameraTest() override { Context::ResetForTests(); }

    // With the default rotation the camera looks along +z with y up, which the projection table
    // relies on. The caller doesn't own the result: to remove a camera, destroy its game object.
    Camera* MakeCamera(const char* name, Vec3 position = {}, Quat rotation = {}) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(position);
        o->transform().SetRotation(rotation);
        return o->AddComponent<Camera>();
    }

    EngineLoop loop;
};

TEST_F(CameraTest, KnownPerspectiveProjection) {
    Camera* cam = MakeCamera("cam");
    cam->SetFieldOfView(90);  // the top edge is where y equals the depth
    const float aspect = 540.0f / 960.0f;
    struct Case {
        Vec3 world, screen;
    };
    // The z of a screen point is the depth along the view, in world units. In the last case half
    // the view's width at depth 4 is 4 * 0.5625 = 2.25, so x = -2 lands at 270 - 270 * 2 / 2.25 =
    // 30.
    const Case cases[] = {
        {{0, 0, 10}, {270, 480, 10}},            // straight ahead: the centre
        {{0, 10, 10}, {270, 0, 10}},             // top edge (screen y grows down)
        {{0, -5, 10}, {270, 720, 10}},           // halfway to the bottom
        {{10 * aspect, 0, 10}, {540, 480, 10}},  // right edge
        {{-2, 0, 4}, {270 - 270 * 2 / (4 * aspect), 480, 4}},
    };
    for (const Case& c : cases)
        ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, 1e-2f, "world to screen");

    // The same from a camera that stands elsewhere and looks down the x axis.
    Camera* side = MakeCamera("side", {5, 1, 0}, Quat::Euler(0, 90, 0));
    side->SetFieldOfView(90);
    ExpectNear(side->WorldToScreenPoint({25, 1, 0}), {270, 480, 20}, 1e-2f, "turned camera, straight ahead");
    // The point lies 10 units behind the camera. The sign of z is what tells a caller so, since x
    // and y alone can't.
    EXPECT_LT(side->WorldToScreenPoint({-5, 1, 0}).z, 0) << "behind the camera";
}

TEST_F(CameraTest, ScreenAndWorldRoundTrip) {
    const Vec3 points[] = {{0, 0, 0}, {12, 0, -7}, {-30, 5, 40}, {3, 2, 1}};
    for (bool ortho : {false, true}) {
        Camera* cam = MakeCamera(ortho ? "ortho" : "persp", {4, 80, -50}, Quat::Euler(60, 20, 0));
        cam->SetOrthographic(ortho);
        cam->SetOrthographicSize(40);
        for (Vec3 p : points) {
            const Vec3 s = cam->WorldToScreenPoint(p);
            ASSERT_GT(s.z, 0);
            ExpectNear(cam->ScreenToWorldPoint(s), p, 1e-3f,
                       ortho ? "ortho round trip" : "perspective round trip");
            // The ray through the point's pixel passes through the point.
            const Ray ray = cam->ScreenPointToRay(Vec2{s.x, s.y});
            EXPECT_NEAR(ray.direction.Length(), 1, 1e-5f);
            // Projecting onto the direction gives the distance to the ray's nearest point. This
            // works as a GetPoint argument because the direction has unit length, checked just
            // above.
            const float along = Vec3::Dot(p - ray.origin, ray.direction);
            ExpectNear(ray.GetPoint(along), p, 1e-2f, "ray through the pixel");
            // It starts on the near plane.
            EXPECT_NEAR(cam->WorldToCameraPoint(ray.origin).z, cam->nearClipPlane(), 1e-3f);
        }
        if (ortho) {
            const Ray a = cam->ScreenPointToRay(Vec2{0, 0}), b = cam->ScreenPointToRay(Vec2{540, 960});
            ExpectNear(a.direction, b.direction, 1e-6f, "orthographic rays run parallel");
            ExpectNear(a.direction, cam->transform().forward(), 1e-6f, "along the view");
        }
        Destroy(&cam->gameObject());
        loop.Step(0.01f);
    }
}

TEST_F(CameraTest, AspectFollowsTheScreen) {
    Camera* cam = MakeCamera("cam");
    // The aspect is worked out from the current screen size, 540 / 960 here, so a camera made
    // before a resize still follows it. An explicit SetAspect takes over from that.
    EXPECT_FLOAT_EQ(cam->aspect(), 0.5625f);
    Screen::SetSize(1000, 500);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    ExpectNear(cam->WorldToScreenPoint({0, 0, 3}), {500, 250, 3}, 1e-3f, "centre of the new screen");
    cam->SetAspect(1);
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
}

TEST_F(CameraTest, MainIsTheTaggedCameraElseTheFirst) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = MakeCamera("first");
    Camera* tagged = MakeCamera("tagged");
    EXPECT_EQ(Camera::main(), first);
    tagged->gameObject().SetTag(Camera::kMainCameraTag);
    EXPECT_EQ(Camera::main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), first);
    tagged->SetEnabled(true);
    // The component is enabled again here, so it is the inactive object alone that rules the
    // tagged camera out.
    tagged->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), first);
    first->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, BadParametersAreRefused) {
    Camera* cam = MakeCamera("cam");
    // Both ends of the range 0 to 180 degrees are excluded.
    EXPECT_THROW(cam->SetFieldOfView(0), std::invalid_argument);
    EXPECT_THROW(cam->SetFieldOfView(180), std::invalid_argument);
    EXPECT_THROW(cam->SetClipPlanes(0, 10), std::invalid_argument);
    EXPECT_THROW(cam->SetClipPlanes(5, 5), std::invalid_argument);
    EXPECT_THROW(cam->SetOrthographicSize(-1), std::invalid_argument);
    EXPECT_THROW(cam->SetAspect(0), std::invalid_argument);
    EXPECT_THROW(Screen::SetSize(0, 100), std::invalid_argument);
    // Still the default, so the refused calls changed nothing.
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 60);
}

TEST(ScreenTest, SafeAreaIsClippedToTheScreen) {
    // No fixture here, so the test resets the shared screen itself, before and after.
    Screen::Reset();
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 540, 960));
    Screen::SetSafeArea({0, 44, 540, 900});  // a notch on top
    EXPECT_EQ(Screen::safeArea(), Rect(0, 44, 540, 900));
    Screen::SetSize(540, 800);
    // The top stays at 44 and the height is cut to 800 - 44 = 756.
    EXPECT_EQ(Screen::safeArea(), Rect(0, 44, 540, 756));
    EXPECT_THROW(Screen::SetSafeArea({0, 0, -1, 10}), std::invalid_argument);
    Screen::Reset();
}

}  // namespace
}  // namespace engine
