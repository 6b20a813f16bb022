#pragma once
// The player's camera control on the map: drag to pan, wheel or pinch to zoom, inside x-z boundaries.
//
// Rig layout: the controller sits on a child of a rig object and places itself (and the Camera on its object
// or below it) relative to the rig: pitched down by `tilt` degrees and pulled back along its view by `zoom`
// world units. So zoom is the distance from the camera to the rig's origin, the ground point it looks at,
// which shows in the middle of the screen; at the default 60-degree tilt a zoom of 100 puts the camera 86.6
// units above the rig and 50 behind it (plus the focus offset, when one is set). Panning moves the rig in x and z (never in y) and keeps its x and z
// inside [lowerBoundary, upperBoundary] once boundaries are set.
//
// Input, read each Update after the input phase: with two fingers down, the change of their distance
// zooms (no pan); with one finger, or the left mouse button when no finger is down, a drag pans so that the
// ground point grabbed at the press stays under the pointer (the ground being the horizontal plane through
// the rig). A drag that starts over the interface does not pan until the pointer is released. The wheel
// zooms by wheelZoomFactor per notch (scrolling up, away from the user, comes closer). A controller on a
// virtual camera reads no input while another virtual camera outranks its own (its rig is out of sight).
//
// Easing, on real time: a drag released while moving glides on and slows to rest (kGlideSeconds); with
// view bounds set, the ground point at the screen's centre (rig + focus offset) is kept inside them
// softly: a drag past them moves the map only kOverscroll of the way, and once the finger is up the view
// eases back inside (kSettleSeconds). The boundaries above stay a hard limit for the rig.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Camera;

/// Pans and zooms the camera rig from pointer input, clamped to the map's boundaries and zoom limits.
class TouchCameraController : public Component {
public:
    /// Share of a drag past the view bounds that still moves the map.
    static constexpr float kOverscroll = 0.3f;
    /// [Units: s, real time] Time constant of the view's return inside its bounds after a release.
    static constexpr float kSettleSeconds = 0.12f;
    /// [Units: s, real time] Time constant of a released drag's glide.
    static constexpr float kGlideSeconds = 0.3f;
    /// [Units: wu/s] Fastest glide, and the speed under which a glide stops.
    static constexpr float kMaxGlideSpeed = 600;
    static constexpr float kMinGlideSpeed = 2;

    /// The boundaries in the map's x and z (Vec2 x = world x, y = world z). Throws std::invalid_argument
    /// unless both are finite and lower <= upper on each axis. Clamps the rig at once.
    void SetBoundaries(Vec2 lower, Vec2 upper);
    void ClearBoundaries() { hasBoundaries_ = false; }
    /// Where the ground point at the screen's centre may rest, in the map's x and z (see the file
    /// comment); same checks as SetBoundaries. Not clamped at once: the view eases inside.
    void SetViewBounds(Vec2 lower, Vec2 upper);
    void ClearViewBounds() { hasViewBounds_ = false; }
    bool hasViewBounds() const { return hasViewBounds_; }
    Vec2 viewLower() const { return viewLower_; }
    Vec2 viewUpper() const { return viewUpper_; }
    /// [Units: wu/s] The glide's velocity on the ground (x, z) now; zero at rest.
    Vec2 glideVelocity() const { return glide_; }
    bool hasBoundaries() const { return hasBoundaries_; }
    Vec2 lowerBoundary() const { return lower_; }
    Vec2 upperBoundary() const { return upper_; }

    /// Distance from the camera to the rig's origin along the view, in world units; clamped to the limits.
    /// Throws std::invalid_argument for a value that is not finite.
    float zoom() const { return zoom_; }
    void SetZoom(float zoom);
    float minZoom() const { return minZoom_; }
    float maxZoom() const { return maxZoom_; }
    /// Throws std::invalid_argument unless 0 < min <= max, both finite. Re-clamps the zoom.
    void SetZoomLimits(float minZoom, float maxZoom);
    /// Degrees below the horizon the camera looks, in (0, 90]. Default 60.
    float tilt() const { return tilt_; }
    void SetTilt(float degrees);
    /// The ground point, relative to the rig, that shows at the screen's centre (the camera looks at
    /// rig + offset). Default zero. Throws std::invalid_argument unless finite.
    Vec3 focusOffset() const { return focusOffset_; }
    void SetFocusOffset(Vec3 offset);
    /// Zoom multiplier per wheel notch scrolled up (down divides by it), in (0, 1). Default 0.9.
    float wheelZoomFactor() const { return wheelZoomFactor_; }
    void SetWheelZoomFactor(float factor);

    /// The rig this controller moves (its parent), or null.
    Transform* rig() const;
    /// The camera whose rays pick the ground: on its own object or below it, else the main camera (for a
    /// controller on a virtual camera that the main camera's brain shows); null if none.
    Camera* camera() const;
    /// Whether a pan drag is in progress (pointer held, not started over the interface).
    bool panning() const { return dragging_ && !dragBlocked_; }

    /// Moves the rig by (dx, dz) on the ground, clamped to the boundaries.
    void PanBy(Vec2 delta);
    /// Puts the rig's x and z back inside the boundaries.
    void ClampToBoundaries();
    /// Places this object relative to the rig from tilt and zoom (done every Update and on every change).
    void ApplyPlacement();

protected:
    void Start() override;
    void Update() override;

private:
    /// The point on the rig's ground plane under a screen point, if the pointer ray meets it.
    bool GroundPoint(Vec2 screenPoint, Vec3& out) const;
    void UpdatePinch(int first, int second);
    void UpdateDrag(bool pressed, bool held, Vec2 position);
    void EndGestures();
    /// Moves the rig towards `target` (a rig position on the ground): wholly inside the view bounds, a
    /// share past them; always inside the boundaries.
    void DragRigTo(Vec3 target);
    /// The glide and the return inside the view bounds, while no finger is down.
    void Settle(float dt);
    /// The view's centre point past the view bounds (zero inside or without bounds).
    Vec2 Overshoot(Vec3 rigPosition) const;

    Vec2 lower_, upper_;
    bool hasBoundaries_ = false;
    Vec2 viewLower_, viewUpper_;
    bool hasViewBounds_ = false;
    Vec2 glide_;
    float zoom_ = 100;
    float minZoom_ = 20;
    float maxZoom_ = 300;
    float tilt_ = 60;
    Vec3 focusOffset_;
    float wheelZoomFactor_ = 0.9f;

    bool dragging_ = false;
    bool dragBlocked_ = false;
    bool haveGrab_ = false;
    Vec3 grab_;
    bool pinching_ = false;
    float pinchDistance_ = 0;
};

}  // namespace engine
