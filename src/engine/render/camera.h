#pragma once
// A camera's projection and the conversions between world space and the screen. The camera looks along its
// transform's forward axis (+z), with +x to the right and +y up; scale is ignored. Screen points are pixels
// from the top-left corner, y down (see screen.h); their z is the depth: world units in front of the camera
// along its forward axis (negative behind it). Viewport points are the same with the screen scaled to 0..1.
// Nothing here touches a graphics API: the renderer reads the parameters and builds its matrices from them.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/ray.h"

namespace engine {

/// A view of the world: perspective (vertical field of view) or orthographic (half height), with clip planes.
/// Enabled cameras on active objects are listed; Camera::main() picks the one the game sees through.
class Camera : public Component {
public:
    /// The tag that marks the main camera.
    static constexpr const char* kMainCameraTag = "MainCamera";

    /// The enabled camera on an active object tagged "MainCamera" (the first such to be enabled), else the
    /// first enabled camera, else null.
    static Camera* main();
    /// Every enabled camera on an active object, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    bool orthographic() const { return orthographic_; }
    void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
    /// Vertical field of view in degrees, in (0, 180). Default 60.
    float fieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees);
    /// Half the view's height in world units (orthographic only), > 0. Default 5.
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size);
    /// Clip planes in world units along the view: 0 < near < far. Defaults 0.3 and 1000.
    float nearClipPlane() const { return near_; }
    float farClipPlane() const { return far_; }
    void SetClipPlanes(float nearPlane, float farPlane);
    /// Width over height: the screen's unless SetAspect fixed it.
    float aspect() const;
    void SetAspect(float aspect);
    void ResetAspect() { aspectOverride_ = 0; }
    Color backgroundColor() const { return background_; }
    void SetBackgroundColor(Color c) { background_ = c; }

    float pixelWidth() const;
    float pixelHeight() const;

    /// (x, y) in screen pixels, z = depth along the view in world units.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    /// The world point at screen (x, y) and depth z (world units in front of the camera).
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    /// The ray from the near plane through the screen point, with a unit direction (a screen point's z is
    /// ignored). Perspective rays fan out from the eye; orthographic ones run parallel to the view.
    Ray ScreenPointToRay(Vec2 screen) const;
    Ray ScreenPointToRay(Vec3 screen) const { return ScreenPointToRay(Vec2{screen.x, screen.y}); }

    /// Viewport variants: (0, 0) top-left, (1, 1) bottom-right.
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Ray ViewportPointToRay(Vec2 viewport) const;

    /// World to camera space (x right, y up, z forward) and back; the renderer's view transform.
    Vec3 WorldToCameraPoint(Vec3 world) const;
    Vec3 CameraToWorldPoint(Vec3 local) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    /// Camera-space x and y at depth 1 (perspective) or at any depth (orthographic) of a viewport point.
    Vec2 ViewportToPlane(Vec2 viewport) const;

    bool orthographic_ = false;
    float fieldOfView_ = 60;
    float orthographicSize_ = 5;
    float near_ = 0.3f;
    float far_ = 1000;
    float aspectOverride_ = 0;  // 0: follow the screen
    Color background_{0.2f, 0.35f, 0.55f, 1};
};

}  // namespace engine
