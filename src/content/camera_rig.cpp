/*
 * Builds the game's cameras in code: the real camera with its brain, a touch-driven virtual
 * camera, and two framers that share one target group. BuildCameraRig creates the group before the
 * framers because each is given a pointer to it, and returns the parts that callers need in a
 * CameraRig. The framers start disabled and differ in priority, framing size and the game states
 * that they are given.
 */
#include "content/camera_rig.h"

#include <vector>

#include "economy/game_state.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/camera_brain.h"
#include "engine/render/target_group.h"
#include "engine/render/target_group_framer.h"
#include "engine/render/touch_camera_controller.h"
#include "engine/render/virtual_camera.h"
#include "events/new_camera_switch.h"
#include "events/target_group_controller.h"
#include "events/vcam_gamestate_activator.h"

namespace game {
namespace {
using engine::GameObject;

engine::TargetGroupFramer* BuildFramer(const char* name, engine::TargetGroup& group, int priority,
                                       float framingSize, std::vector<GameState> states) {
    GameObject* o = GameObject::Create(name);
    // The same tilt goes to the touch controller, so both kinds of view look down at one angle.
    o->transform().SetRotation(engine::Quat::AngleAxis(CameraRig::kTilt, engine::Vec3::Right()));
    auto* framer = o->AddComponent<engine::TargetGroupFramer>();
    framer->SetTargetGroup(&group);
    framer->SetPriority(priority);
    framer->SetDistanceLimits(CameraRig::kMinFramingDistance, CameraRig::kMaxFramingDistance);
    framer->SetFramingSize(framingSize);
    // Off until its activator hears a state of its own: a frame before injection must not show it.
    framer->SetEnabled(false);
    // The list is moved into the activator, so states must not be read after this line.
    o->AddComponent<VCamGamestateActivator>()->gameStates = std::move(states);
    return framer;
}
}  // namespace

CameraRig BuildCameraRig() {
    CameraRig rig;
    // The camera hangs under a parent of its own, so the parent can be moved without changing the
    // camera's local pose.
    GameObject* shake = GameObject::Create("CameraShake");
    GameObject* cameraObject = GameObject::Create("Main Camera", &shake->transform());
    cameraObject->SetTag(engine::Camera::kMainCameraTag);
    rig.camera = cameraObject->AddComponent<engine::Camera>();
    rig.camera->SetFieldOfView(CameraRig::kFieldOfView);
    rig.camera->SetClipPlanes(CameraRig::kNearClip, CameraRig::kFarClip);
    rig.brain = cameraObject->AddComponent<engine::CameraBrain>();

    GameObject* touchRig = GameObject::Create("CameraRig");
    GameObject* touch = GameObject::Create("TouchVCam", &touchRig->transform());
    rig.touchCamera = touch->AddComponent<engine::VirtualCamera>();
    // Unlike the framers, this camera is not disabled here and gets no activator, so it remains
    // available while both of them are off.
    rig.touchCamera->SetPriority(CameraRig::kTouchPriority);
    rig.touchController = touch->AddComponent<engine::TouchCameraController>();
    rig.touchController->SetTilt(CameraRig::kTilt);
    rig.touchController->SetFocusOffset({0, 0, CameraRig::kTouchFocusZ});
    rig.touchController->SetZoomLimits(CameraRig::kTouchMinZoom, CameraRig::kTouchMaxZoom);

    GameObject* targets = GameObject::Create("TargetGroup");
    auto* group = targets->AddComponent<engine::TargetGroup>();
    rig.targets = targets->AddComponent<TargetGroupController>();

    rig.playFramer = BuildFramer("PlayFramer", *group, CameraRig::kPlayFramerPriority,
                                 CameraRig::kPlayFramingSize, {GameState::Game});
    // Only the play framer gets this switch, which holds a second priority beside the one set in
    // BuildFramer.
    rig.playFramer->gameObject().AddComponent<NewCameraSwitch>()->featurePriority =
        CameraRig::kPlayFramerFeaturePriority;
    rig.winFramer = BuildFramer("WinFramer", *group, CameraRig::kWinFramerPriority,
                                CameraRig::kWinFramingSize, {GameState::Win});
    return rig;
}

}  // namespace game
