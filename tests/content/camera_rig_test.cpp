// The scene's camera rig once injected: the player's touch camera shows in play, the win widens to the
// whole population, the "NewMechanic" feature hands play to the framer, and the view stays on the brain.

#include "content/camera_rig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "economy/debug_service.h"
#include "economy/game_state_service.h"
#include "engine/core/context.h"
#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"
#include "engine/inject/container.h"
#include "engine/input/input.h"
#include "engine/platform/files.h"
#include "engine/render/camera.h"
#include "engine/render/camera_brain.h"
#include "engine/render/screen.h"
#include "engine/render/target_group_framer.h"
#include "engine/render/touch_camera_controller.h"
#include "engine/render/virtual_camera.h"
#include "events/target_group_controller.h"
#include "framework/ab_manager.h"
#include "population/human.h"
#include "population/population_grid.h"
#include "services/local_remote_config_service.h"
#include "support/scratch_data_dir.h"

namespace game {
namespace {

// One simulated step, 20 to the second; the 180-step wait after a win therefore covers 9 seconds.
constexpr float kDt = 0.05f;

// Each test calls Start first, because the rig, the remote config and the feature manager do not
// exist until then. After that the tests change the game state or inject input, step the loop and
// read back which virtual camera the brain has chosen.
class CameraRigTest : public ::testing::Test {
protected:
    CameraRigTest() {
        engine::Context::ResetForTests();
        Human::ResetShared();
    }
    // This body runs before any member is destroyed, so the scene's objects go while the state and
    // feature manager injected into them still exist. The shared people data is reset afterwards
    // because SetPopulationBox writes to it and the next test would inherit the box.
    ~CameraRigTest() override {
        loop.scene().Clear();
        Human::ResetShared();
    }

    /// Builds and injects the rig with the remote "features" text, then lets the values arrive.
    void Start(const std::string& features) {
        const std::string file = dataDir_.path() + "/remote.json";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the config service gets its path. The text goes into the JSON unescaped: "NewMechanic"
        // gives {"features": "NewMechanic"}, but a quote or backslash would break it.
        std::ofstream(file) << "{\"features\": \"" << features << "\"}";
        remote = std::make_unique<LocalRemoteConfigService>(loop, file, 2);
        ab = std::make_unique<ABManager>(*remote);
        ab->Construct("");
        container.BindInstance(state);
        container.BindInstance(*ab);
        // The rig has to be in the scene, and both bindings made, before InjectScene goes through
        // it.
        rig = BuildCameraRig();
        container.InjectScene(loop.scene());
        loop.Run(5, kDt);
        ASSERT_TRUE(ab->loaded());
    }
    // Sets only the bounds in the shared grid and creates no people, so a test can frame a
    // population of known size.
    void SetPopulationBox(float minX, float maxX, float minZ, float maxZ) {
        PopulationGrid& grid = Human::Grid();
        grid.PopMinX = minX;
        grid.PopMaxX = maxX;
        grid.PopMinZ = minZ;
        grid.PopMaxZ = maxZ;
    }
    // Takes six steps, one per event, so each pointer position gets its own frame. From (200, 600)
    // to (320, 400) the moves land on (230, 550), (260, 500), (290, 450) and (320, 400).
    void Drag(engine::Vec2 from, engine::Vec2 to) {
        engine::Input::Inject(engine::InputEvent::PointerDown(from));
        loop.Step(kDt);
        for (int i = 1; i <= 4; ++i) {
            engine::Input::Inject(
                engine::InputEvent::PointerMove(from + (to - from) * (static_cast<float>(i) / 4)));
            loop.Step(kDt);
        }
        engine::Input::Inject(engine::InputEvent::PointerUp(to));
        loop.Step(kDt);
    }
    /// The ground point (height 0) under a screen point, seen through the main camera.
    engine::Vec3 GroundUnder(engine::Vec2 screen) const {
        const engine::Ray ray = rig.camera->ScreenPointToRay(screen);
        // Solves origin.y + t * direction.y = 0 for t: from height 100 with direction.y -0.5, t is
        // 200. The ray must not be horizontal, or this divides by zero.
        return ray.GetPoint(-ray.origin.y / ray.direction.y);
    }
    bool InView(engine::Vec3 p) const {
        const engine::Vec3 v = rig.camera->WorldToViewportPoint(p);
        // The depth test is needed because a point behind the camera can still project into the 0
        // to 1 range.
        return v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
    }

    // Declaration order matters: the loop is made first and destroyed last, after the services
    // built on it, and debug must precede the state that is constructed from it.
    engine::EngineLoop loop;
    DebugService debug;
    GameStateService state{debug};
    std::unique_ptr<LocalRemoteConfigService> remote;
    std::unique_ptr<ABManager> ab;
    engine::Container container;
    CameraRig rig;

private:
    // Last: the data folder is in place once the rest is made, and gone once the destructor has run.
    testing::ScratchDataDir dataDir_{"content"};
};

TEST_F(CameraRigTest, PlayShowsTheTouchCameraAndAWinWidensToThePopulation) {
    Start("");
    EXPECT_EQ(engine::Camera::main(), rig.camera);
    EXPECT_EQ(TargetGroupController::instance(), rig.targets);
    EXPECT_EQ(rig.brain->activeVirtualCamera(), rig.touchCamera) << "Reload: the touch camera";

    // The area start-up places the touch rig; the main camera follows it in the same frame.
    rig.touchController->rig()->SetPosition({100, 0, 220});
    state.SetState(GameState::Game);
    loop.Run(1, kDt);
    EXPECT_EQ(rig.brain->activeVirtualCamera(), rig.touchCamera) << "the framer stays below it in play";
    EXPECT_EQ(rig.camera->transform().position(), rig.touchCamera->transform().position());
    EXPECT_TRUE(InView({100, 0, 220})) << "the rig's ground point is on screen";

    SetPopulationBox(-150, 250, 40, 400);
    state.SetState(GameState::Win);
    loop.Run(180, kDt);
    EXPECT_EQ(rig.brain->activeVirtualCamera(), rig.winFramer);
    // These are the midpoints of the box's four sides, at height 5: the box is centred on x =
    // (-150 + 250) / 2 = 50 and z = (40 + 400) / 2 = 220.
    for (engine::Vec3 corner : {engine::Vec3{250, 5, 220}, engine::Vec3{-150, 5, 220},
                                engine::Vec3{50, 5, 40}, engine::Vec3{50, 5, 400}})
        EXPECT_TRUE(InView(corner)) << corner.x << ", " << corner.z;

    state.SetState(GameState::Reload);
    loop.Run(1, kDt);
    EXPECT_EQ(rig.brain->activeVirtualCamera(), rig.touchCamera);
}

TEST_F(CameraRigTest, ADragPansTheTouchRigThroughTheMainCamera) {
    Start("");
    state.SetState(GameState::Game);
    loop.Run(1, kDt);
    const engine::Vec2 from{200, 600}, to{320, 400};
    // Taken before the drag, since the camera moves with it; projecting the same world point
    // afterwards shows whether the pan matched the pointer.
    const engine::Vec3 grabbed = GroundUnder(from);
    Drag(from, to);
    const engine::Vec3 s = rig.camera->WorldToScreenPoint(grabbed);
    EXPECT_NEAR(s.x, to.x, 0.1f) << "the grabbed ground stays under the pointer";
    EXPECT_NEAR(s.y, to.y, 0.1f);
}

TEST_F(CameraRigTest, NewMechanicHandsPlayToTheFramerAndTheHiddenTouchRigStaysStill) {
    Start("NewMechanic");
    state.SetState(GameState::Game);
    loop.Run(1, kDt);
    EXPECT_EQ(rig.brain->activeVirtualCamera(), rig.playFramer);
    EXPECT_EQ(rig.playFramer->priority(), CameraRig::kPlayFramerFeaturePriority);

    const engine::Vec3 before = rig.touchController->rig()->position();
    // The same drag as in the pan test, so the feature is what makes the difference here.
    Drag({200, 600}, {320, 400});
    const engine::Vec3 after = rig.touchController->rig()->position();
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.z, before.z);
}

}  // namespace
}  // namespace game
