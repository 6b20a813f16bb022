// The brain on the main camera: which virtual camera wins, how a change blends on real time, and that a
// parent of the camera (a shake rig) moves the view on top of the pose.

#include "engine/render/camera_brain.h"

#include <gtest/gtest.h>

#include "engine/core/context.h"
#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/virtual_camera.h"
#include "support/expect_near.h"

namespace engine {
namespace {

// The length of one frame in seconds; ten such frames fill the one-second blend set in the
// fixture.
constexpr float kDt = 0.1f;

using game::testing::ExpectNear;

// Gives each test a main camera with a brain under a parent named "Shake". Tests that leave the
// parent at rest read plain poses, and moving it shows what the parent adds.
class CameraBrainTest : public ::testing::Test {
protected:
    CameraBrainTest() {
        // Members are constructed before this body runs, so the loop already exists when the
        // context is reset, and the objects below are created after that reset.
        Context::ResetForTests();
        shake = GameObject::Create("Shake");
        GameObject* cam = GameObject::Create("Main Camera", &shake->transform());
        cam->SetTag(Camera::kMainCameraTag);
        cam->AddComponent<Camera>();
        brain = cam->AddComponent<CameraBrain>();
        // Linear easing over one second makes the position proportional to elapsed time, so
        // expected values follow directly: half a second is half the distance.
        brain->SetBlendEase(tween::Ease::Linear);
        brain->SetBlendSeconds(1);
    }
    ~CameraBrainTest() override { Context::ResetForTests(); }

    // Cameras become enabled in the order of these calls, which matters when priorities are equal.
    // The returned pointer belongs to the new object.
    VirtualCamera* MakeVcam(const char* name, int priority, Vec3 position) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(position);
        auto* v = o->AddComponent<VirtualCamera>();
        v->SetPriority(priority);
        return v;
    }
    // Reads the world position, so an offset of the shake parent is included.
    Vec3 CameraPosition() const { return brain->transform().position(); }

    EngineLoop loop;
    GameObject* shake = nullptr;
    CameraBrain* brain = nullptr;
};

TEST_F(CameraBrainTest, TheHighestLivePriorityWinsAndTheLatestEnabledBreaksTies) {
    VirtualCamera* low = MakeVcam("low", 5, {1, 0, 0});
    VirtualCamera* high = MakeVcam("high", 20, {2, 0, 0});
    VirtualCamera* tie = MakeVcam("tie", 5, {3, 0, 0});
    EXPECT_EQ(CameraBrain::PickLive(), high);

    high->SetEnabled(false);
    EXPECT_EQ(CameraBrain::PickLive(), tie) << "equal priorities: the latest enabled";
    // Switching off and on again moves the camera behind "tie" in enabling order, so it wins at
    // the same priority of 5.
    low->SetEnabled(false);
    low->SetEnabled(true);
    EXPECT_EQ(CameraBrain::PickLive(), low) << "enabled again counts as the latest";
    high->SetEnabled(true);
    EXPECT_EQ(CameraBrain::PickLive(), high);
    high->SetEnabled(false);
    low->SetEnabled(false);
    // Only the object is deactivated; the component's own enabled flag is not touched, and that
    // alone is enough to rule it out.
    tie->gameObject().SetActive(false);
    EXPECT_EQ(CameraBrain::PickLive(), nullptr) << "only an inactive object's camera is left";
}

TEST_F(CameraBrainTest, CutsToTheFirstCameraThenBlendsOnRealTimeWhenTheWinnerChanges) {
    VirtualCamera* a = MakeVcam("a", 10, {0, 0, 0});
    loop.Run(1, kDt);
    ExpectNear(CameraPosition(), {0, 0, 0}, 1e-4f, "the first camera is cut to");
    EXPECT_FALSE(brain->isBlending());

    VirtualCamera* b = MakeVcam("b", 20, {10, 0, 0});
    // A quarter turn about the vertical axis takes forward from +Z to +X, which is checked once
    // the blend has ended.
    b->transform().SetRotation(Quat::Euler(0, 90, 0));
    Time::SetTimeScale(0);  // paused game: the blend still runs
    // The frame that notices the new winner only starts the blend and leaves the camera at 0.
    // Hence eleven frames in all: one to start, five to reach 5 and five more to reach 10.
    loop.Run(1, kDt);
    EXPECT_EQ(brain->activeVirtualCamera(), b);
    EXPECT_TRUE(brain->isBlending());
    ExpectNear(CameraPosition(), {0, 0, 0}, 1e-4f, "the blend starts where the camera is");
    loop.Run(5, kDt);
    ExpectNear(CameraPosition(), {5, 0, 0}, 1e-3f, "halfway after half a second (linear ease)");
    loop.Run(5, kDt);
    ExpectNear(CameraPosition(), {10, 0, 0}, 1e-3f, "arrived");
    EXPECT_FALSE(brain->isBlending());
    ExpectNear(brain->transform().forward(), {1, 0, 0}, 1e-3f, "turned with the pose");

    // Back to a: the blend starts from b's pose, and a pose that moves meanwhile is tracked.
    b->SetEnabled(false);
    loop.Run(1, kDt);
    EXPECT_EQ(brain->activeVirtualCamera(), a);
    // Moved after the blend has begun. The blend must read its target's pose each frame; with a
    // copy taken at the start it would end at the origin instead of at z = 20.
    a->transform().SetPosition({0, 0, 20});
    loop.Run(10, kDt);
    ExpectNear(CameraPosition(), {0, 0, 20}, 1e-3f, "ends on the moved pose");
}

TEST_F(CameraBrainTest, WithoutAVirtualCameraTheCameraStaysAndAParentShakesTheView) {
    brain->transform().SetPosition({7, 7, 7});
    loop.Run(2, kDt);
    ExpectNear(CameraPosition(), {7, 7, 7}, 1e-4f, "nothing live: unchanged");

    MakeVcam("v", 10, {1, 2, 3});
    loop.Run(1, kDt);
    ExpectNear(CameraPosition(), {1, 2, 3}, 1e-4f, "a parent at rest leaves the camera on the pose");
    // The parent's 0.5 must survive the brain's next update, giving 1 + 0.5 = 1.5. If the brain
    // forced the world position to the pose, it would cancel the shake and x would stay at 1.
    shake->transform().SetPosition({0.5f, 0, 0});
    loop.Run(1, kDt);
    ExpectNear(CameraPosition(), {1.5f, 2, 3}, 1e-4f, "the parent's offset adds on top");
}

TEST_F(CameraBrainTest, AVirtualCameraFollowsAndLooksAtItsTargets) {
    VirtualCamera* v = MakeVcam("v", 10, {});
    GameObject* car = GameObject::Create("car");
    car->transform().SetPosition({10, 0, 0});
    GameObject* sight = GameObject::Create("sight");
    sight->transform().SetPosition({10, 0, 50});
    // The expected position is the target's plus this offset: (10, 0, 0) + (0, 20, -20) = (10, 20,
    // -20).
    v->SetFollow(&car->transform(), {0, 20, -20});
    v->SetLookAt(&sight->transform());
    loop.Run(1, kDt);
    ExpectNear(CameraPosition(), {10, 20, -20}, 1e-4f, "the target's position plus the offset");
    // From the camera at (10, 20, -20) to the sight at (10, 0, 50) is (0, -20, 70), normalized
    // because forward has length one.
    ExpectNear(brain->transform().forward(), Vec3{0, -20, 70}.Normalized(), 1e-4f,
               "faces the look-at target");

    car->transform().SetPosition({30, 0, 0});
    loop.Run(1, kDt);
    ExpectNear(CameraPosition(), {30, 20, -20}, 1e-4f, "keeps following");
    Destroy(car);
    Destroy(sight);
    // Destruction is deferred to the end of a frame, so the second frame is the first one to
    // update without the targets.
    loop.Run(2, kDt);
    // A destroyed target reads back as null, so callers do not get a pointer to an object that is
    // gone.
    EXPECT_EQ(v->follow(), nullptr);
    ExpectNear(CameraPosition(), {30, 20, -20}, 1e-4f, "a destroyed target leaves the pose where it was");
}

TEST_F(CameraBrainTest, RejectsABadBlendTime) {
    EXPECT_THROW(brain->SetBlendSeconds(-1), std::invalid_argument);
    // Zero is the lowest accepted blend time; only negative values are refused.
    EXPECT_NO_THROW(brain->SetBlendSeconds(0));
}

}  // namespace
}  // namespace engine
