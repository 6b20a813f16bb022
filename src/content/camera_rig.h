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
    static constexpr int kTouchPriority = 10;
    static constexpr int kPlayFramerPriority = 5;
    static constexpr int kPlayFramerFeaturePriority = 20;
    static constexpr int kWinFramerPriority = 30;
    /// [Units: wu] Closest the framers come: the founders alone would otherwise fill the screen from
    /// 20 units away; 80 shows them with their surroundings, near the touch camera's starting zoom of 100.
    static constexpr float kMinFramingDistance = 80;
    /// [Units: wu] Farthest the framers back off: the far clip plane (1000) stays beyond the ground.
    static constexpr float kMaxFramingDistance = 900;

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
