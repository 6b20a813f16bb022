/*
 * Converts points between world, camera, viewport and screen space for perspective and
 * orthographic cameras, and keeps the list of enabled cameras. World points are unrotated into
 * camera space, divided by the half extents of the view and returned as viewport coordinates from
 * 0 to 1, top left origin, with camera-space depth in z. The way back and the rays share
 * ViewportToPlane; the screen variants only scale by the pixel size. Setters throw before storing,
 * so a rejected call changes nothing.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/render/screen.h"

namespace engine {
namespace {
/// The enabled cameras, the main one among them; asked during teardown, and only mirrors live cameras.
struct CamerasPart {
    std::vector<Camera*> cameras;
};

std::vector<Camera*>& Cameras() {
    return Context::Get<CamerasPart>().cameras;
}

// Keeps projections finite for points on the camera's plane; they land far outside the screen instead.
float SafeDepth(float z) {
    // The sign is kept so a point just behind the camera stays behind: -1e-8 becomes -1e-7, while
    // 0 counts as in front.
    constexpr float kMin = 1e-7f;
    return std::fabs(z) < kMin ? (z < 0 ? -kMin : kMin) : z;
}
}  // namespace

Camera* Camera::main() {
    const auto& list = Cameras();
    // The tagged camera enabled first wins; without a tag match the first enabled camera stands
    // in, and null means none is enabled.
    for (Camera* c : list)
        if (c->gameObject().CompareTag(kMainCameraTag)) return c;
    return list.empty() ? nullptr : list.front();
}

const std::vector<Camera*>& Camera::allCameras() {
    // This is the live list, so a loop that enables or disables cameras must iterate over a copy.
    return Cameras();
}

void Camera::OnEnable() {
    Cameras().push_back(this);
}

void Camera::OnDisable() {
    auto& list = Cameras();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Camera::SetFieldOfView(float degrees) {
    // The negated test also rejects NaN, which fails every comparison.
    if (!(degrees > 0 && degrees < 180))
        throw std::invalid_argument("Camera::SetFieldOfView: " + std::to_string(degrees) +
                                    " degrees is outside (0, 180)");
    fieldOfView_ = degrees;
}

void Camera::SetOrthographicSize(float size) {
    if (!(size > 0) || !std::isfinite(size))
        throw std::invalid_argument("Camera::SetOrthographicSize: the size must be finite and > 0, not " +
                                    std::to_string(size));
    orthographicSize_ = size;
}

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    if (!(nearPlane > 0) || !(farPlane > nearPlane) || !std::isfinite(farPlane))
        throw std::invalid_argument("Camera::SetClipPlanes: need 0 < near < far (finite), got " +
                                    std::to_string(nearPlane) + " and " + std::to_string(farPlane));
    near_ = nearPlane;
    far_ = farPlane;
}

float Camera::aspect() const {
    return aspectOverride_ > 0 ? aspectOverride_ : pixelWidth() / pixelHeight();
}

void Camera::SetAspect(float aspect) {
    if (!(aspect > 0) || !std::isfinite(aspect))
        throw std::invalid_argument("Camera::SetAspect: the aspect must be finite and > 0, not " +
                                    std::to_string(aspect));
    aspectOverride_ = aspect;
}

float Camera::pixelWidth() const {
    return static_cast<float>(Screen::width());
}
float Camera::pixelHeight() const {
    return static_cast<float>(Screen::height());
}

Vec3 Camera::WorldToCameraPoint(Vec3 world) const {
    const Transform& t = transform();
    // Only position and rotation count; the transform's scale does not affect the view.
    return t.rotation().Inverse() * (world - t.position());
}

Vec3 Camera::CameraToWorldPoint(Vec3 local) const {
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

// Gives world units for an orthographic camera, but offsets at depth 1 for a perspective one,
// which callers multiply by depth. With 90 degrees and aspect 2, viewport (1, 0) gives (2, 1).
Vec2 Camera::ViewportToPlane(Vec2 viewport) const {
    const float ndcX = viewport.x * 2 - 1;
    const float ndcY = 1 - viewport.y * 2;  // viewport y grows downwards
    const float halfH = orthographic_ ? orthographicSize_ : std::tan(fieldOfView_ * kDeg2Rad * 0.5f);
    return {ndcX * halfH * aspect(), ndcY * halfH};
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Vec3 v = WorldToCameraPoint(world);
    float halfH = orthographicSize_;
    float sx = v.x, sy = v.y;
    if (!orthographic_) {
        halfH = std::tan(fieldOfView_ * kDeg2Rad * 0.5f);
        const float z = SafeDepth(v.z);
        sx /= z;
        sy /= z;
    }
    const float ndcX = sx / (halfH * aspect());
    const float ndcY = sy / halfH;
    // Depth is returned unclamped: behind a perspective camera the division mirrors x and y,
    // possibly into 0 to 1, so callers must check that z is positive.
    return {(ndcX + 1) * 0.5f, (1 - ndcY) * 0.5f, v.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    const Vec2 p = ViewportToPlane({viewport.x, viewport.y});
    const float depth = viewport.z;
    // Depth is measured along the camera's forward axis, not along the ray; at 0 every perspective
    // point collapses onto the camera position.
    const Vec3 local = orthographic_ ? Vec3{p.x, p.y, depth} : Vec3{p.x * depth, p.y * depth, depth};
    return CameraToWorldPoint(local);
}

Ray Camera::ViewportPointToRay(Vec2 viewport) const {
    const Vec2 p = ViewportToPlane(viewport);
    const Quat r = transform().rotation();
    if (orthographic_) return Ray(CameraToWorldPoint({p.x, p.y, near_}), r * Vec3::Forward());
    // Scaling by near_ starts the ray on the near plane, on the line from the camera through the
    // viewport point.
    return Ray(CameraToWorldPoint({p.x * near_, p.y * near_, near_}), r * Vec3{p.x, p.y, 1});
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 v = WorldToViewportPoint(world);
    return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    return ViewportToWorldPoint({screen.x / pixelWidth(), screen.y / pixelHeight(), screen.z});
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    return ViewportPointToRay({screen.x / pixelWidth(), screen.y / pixelHeight()});
}

}  // namespace engine
