#pragma once
// The game scene's cameras as an editor would lay them out:
//
//   CameraShake                 resting at the origin; hazards shake it (the main camera's parent)
//     Main Camera               tag "MainCamera", Camera, CameraBrain
//   CameraRig                   the touch controller's rig: the area start-up moves it over the founders
//     TouchVCam                 VirtualCamera (priority 10), TouchCameraController: the player's camera
//   TargetGroup                 TargetGroup, TargetGroupController: the population's corners, hazards, heroes
//   PlayFramer                  TargetGroupFramer (priority 5, 20 with "NewMechanic"), live in Game
//   WinFramer                   TargetGroupFramer (priority 30), live in Win: the whole won area
//
// The brain shows the live virtual camera with the highest priority, so in play the player pans and zooms
// the touch camera unless the A/B feature hands play to the framer; a win widens to the population and the
// next reload blends back to the touch camera over the next area. Both framers look down at the touch
// camera's default tilt, so a blend between them only slides.

namespace engine {
class Camera;
class CameraBrain;
class TargetGroupFramer;
class TouchCameraController;
class VirtualCamera;
}  // namespace engine

namespace game {

class TargetGroupController;

/// The camera objects placed by BuildCameraRig, for the scene assembly and tests.
struct CameraRig {
    /// Degrees below the horizon every camera of the rig looks.
    static constexpr float kTilt = 60;
    /// Degrees of the main camera's vertical field of view: narrow enough that at the starting zoom an
    /// adult stands about 30 px tall on a 960 px high screen.
    static constexpr float kFieldOfView = 40;
    /// [Units: wu] The touch camera shows the ground this far towards -z of its rig at the screen's centre:
    /// the start-up puts the rig 20 units past the founders' mean, which would leave them at the button bar.
    static constexpr float kTouchFocusZ = -22;
    /// [Units: wu] The touch camera's zoom limits: close enough to see faces, far enough for a full country.
    static constexpr float kTouchMinZoom = 45;
    static constexpr float kTouchMaxZoom = 420;
    /// Part of the view, per axis, the play framer lets the population fill: the counters above and the
    /// button bar below leave a band of about this height free in the middle of a portrait screen.
    static constexpr float kPlayFramingSize = 0.55f;
    static constexpr float kWinFramingSize = 0.7f;
    static constexpr int kTouchPriority = 10;
    static constexpr int kPlayFramerPriority = 5;
    static constexpr int kPlayFramerFeaturePriority = 20;
    static constexpr int kWinFramerPriority = 30;
    /// [Units: wu] Closest the framers come: the founders alone would otherwise fill the screen from
    /// 20 units away; 80 shows them with their surroundings, near the touch camera's starting zoom of 100.
    static constexpr float kMinFramingDistance = 80;
    /// [Units: wu] Farthest the framers back off: the narrow lens needs room to show a whole country, and
    /// the far clip plane stays beyond the ground.
    static constexpr float kMaxFramingDistance = 1800;
    /// [Units: wu] The main camera's clip planes: a near plane of 1 keeps the depth fine enough at the far
    /// end for the coast line just above the ground.
    static constexpr float kNearClip = 1;
    static constexpr float kFarClip = 2500;

    engine::Camera* camera = nullptr;
    engine::CameraBrain* brain = nullptr;
    engine::VirtualCamera* touchCamera = nullptr;
    engine::TouchCameraController* touchController = nullptr;
    TargetGroupController* targets = nullptr;
    engine::TargetGroupFramer* playFramer = nullptr;
    engine::TargetGroupFramer* winFramer = nullptr;
};

/// Places the rig in the current scene; the state-bound parts start working once the scene is injected.
CameraRig BuildCameraRig();

}  // namespace game
