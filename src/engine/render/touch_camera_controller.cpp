#include "engine/render/touch_camera_controller.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/camera_brain.h"
#include "engine/render/virtual_camera.h"
#include "engine/ui/ui_event_system.h"

namespace engine {

namespace {

// Throws unless lower..upper is a finite box with lower <= upper on both axes; `what` names the caller and
// what it was given.
void CheckBox(const char* what, Vec2 lower, Vec2 upper) {
    const bool finite =
        std::isfinite(lower.x) && std::isfinite(lower.y) && std::isfinite(upper.x) && std::isfinite(upper.y);
    if (!finite || lower.x > upper.x || lower.y > upper.y)
        throw std::invalid_argument(std::string("TouchCameraController::") + what +
                                    " with lower <= upper, got (" + std::to_string(lower.x) + ", " +
                                    std::to_string(lower.y) + ") .. (" + std::to_string(upper.x) + ", " +
                                    std::to_string(upper.y) + ")");
}

}  // namespace

void TouchCameraController::SetBoundaries(Vec2 lower, Vec2 upper) {
    CheckBox("SetBoundaries: need finite boundaries", lower, upper);
    lower_ = lower;
    upper_ = upper;
    hasBoundaries_ = true;
    ClampToBoundaries();
}

void TouchCameraController::SetViewBounds(Vec2 lower, Vec2 upper) {
    CheckBox("SetViewBounds: need finite bounds", lower, upper);
    viewLower_ = lower;
    viewUpper_ = upper;
    hasViewBounds_ = true;
}

Vec2 TouchCameraController::Overshoot(Vec3 rigPosition) const {
    if (!hasViewBounds_) return {};
    const float x = rigPosition.x + focusOffset_.x, z = rigPosition.z + focusOffset_.z;
    return {x - std::clamp(x, viewLower_.x, viewUpper_.x), z - std::clamp(z, viewLower_.y, viewUpper_.y)};
}

void TouchCameraController::DragRigTo(Vec3 target) {
    Transform* r = rig();
    if (!r) return;
    // Past the bounds the map follows the finger only part of the way, so the edge of the country is felt.
    const Vec2 over = Overshoot(target);
    target.x -= over.x * (1 - kOverscroll);
    target.z -= over.y * (1 - kOverscroll);
    r->SetPosition(target);
    ClampToBoundaries();
}

void TouchCameraController::Settle(float dt) {
    Transform* r = rig();
    if (!r || !(dt > 0)) return;
    Vec3 p = r->position();
    if (glide_.x != 0 || glide_.y != 0) {
        p.x += glide_.x * dt;
        p.z += glide_.y * dt;
        glide_ = glide_ * std::exp(-dt / kGlideSeconds);
        if (glide_.Length() < kMinGlideSpeed) glide_ = {};
    }
    const Vec2 over = Overshoot(p);
    if (over.x != 0 || over.y != 0) {
        // A glide out of the country stops at its edge; the view then eases back in.
        if (over.x * glide_.x > 0) glide_.x = 0;
        if (over.y * glide_.y > 0) glide_.y = 0;
        const float back = 1 - std::exp(-dt / kSettleSeconds);
        p.x -= over.x * back;
        p.z -= over.y * back;
        // The last hair of the way at once, so it comes to rest exactly on the edge.
        const Vec2 left = Overshoot(p);
        if (std::fabs(left.x) < 0.01f) p.x -= left.x;
        if (std::fabs(left.y) < 0.01f) p.z -= left.y;
    }
    r->SetPosition(p);
    ClampToBoundaries();
}

void TouchCameraController::SetZoom(float zoom) {
    if (!std::isfinite(zoom))
        throw std::invalid_argument("TouchCameraController::SetZoom: the zoom must be finite");
    zoom_ = std::clamp(zoom, minZoom_, maxZoom_);
    ApplyPlacement();
}

void TouchCameraController::SetZoomLimits(float minZoom, float maxZoom) {
    if (!(minZoom > 0) || !(maxZoom >= minZoom) || !std::isfinite(maxZoom))
        throw std::invalid_argument("TouchCameraController::SetZoomLimits: need 0 < min <= max, got " +
                                    std::to_string(minZoom) + " and " + std::to_string(maxZoom));
    minZoom_ = minZoom;
    maxZoom_ = maxZoom;
    SetZoom(zoom_);
}

void TouchCameraController::SetTilt(float degrees) {
    if (!(degrees > 0 && degrees <= 90))
        throw std::invalid_argument("TouchCameraController::SetTilt: " + std::to_string(degrees) +
                                    " degrees is outside (0, 90]");
    tilt_ = degrees;
    ApplyPlacement();
}

void TouchCameraController::SetFocusOffset(Vec3 offset) {
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y) || !std::isfinite(offset.z))
        throw std::invalid_argument("TouchCameraController::SetFocusOffset: the offset must be finite");
    focusOffset_ = offset;
    ApplyPlacement();
}

void TouchCameraController::SetWheelZoomFactor(float factor) {
    if (!(factor > 0 && factor < 1))
        throw std::invalid_argument("TouchCameraController::SetWheelZoomFactor: " + std::to_string(factor) +
                                    " is outside (0, 1)");
    wheelZoomFactor_ = factor;
}

Transform* TouchCameraController::rig() const {
    return transform().parent();
}

Camera* TouchCameraController::camera() const {
    if (Camera* own = gameObject().GetComponentInChildren<Camera>()) return own;
    // On a virtual camera the brain shows, the main camera stands where this object does.
    return Camera::main();
}

void TouchCameraController::ApplyPlacement() {
    const Quat pitch = Quat::AngleAxis(tilt_, Vec3::Right());
    Transform& t = transform();
    t.SetLocalRotation(pitch);
    t.SetLocalPosition(focusOffset_ + pitch * Vec3{0, 0, -zoom_});
}

void TouchCameraController::PanBy(Vec2 delta) {
    Transform* r = rig();
    if (!r) return;
    Vec3 p = r->position();
    p.x += delta.x;
    p.z += delta.y;
    r->SetPosition(p);
    ClampToBoundaries();
}

void TouchCameraController::ClampToBoundaries() {
    Transform* r = rig();
    if (!r || !hasBoundaries_) return;
    Vec3 p = r->position();
    p.x = std::clamp(p.x, lower_.x, upper_.x);
    p.z = std::clamp(p.z, lower_.y, upper_.y);
    r->SetPosition(p);
}

bool TouchCameraController::GroundPoint(Vec2 screenPoint, Vec3& out) const {
    const Camera* cam = camera();
    const Transform* r = rig();
    if (!cam || !r) return false;
    const Ray ray = cam->ScreenPointToRay(screenPoint);
    if (std::fabs(ray.direction.y) < 1e-6f) return false;
    const float t = (r->position().y - ray.origin.y) / ray.direction.y;
    if (!(t > 0)) return false;
    out = ray.GetPoint(t);
    return true;
}

void TouchCameraController::Start() {
    if (!rig()) {
        Log::Warning("TouchCameraController on '" + gameObject().name() +
                     "' has no parent rig to move: panning is off");
    }
    ApplyPlacement();
}

void TouchCameraController::EndGestures() {
    dragging_ = dragBlocked_ = haveGrab_ = false;
    pinching_ = false;
}

void TouchCameraController::Update() {
    ApplyPlacement();
    if (!rig()) return;
    // On a virtual camera that another shot outranks, the player cannot see this rig: leave it still.
    if (const VirtualCamera* own = gameObject().GetComponent<VirtualCamera>();
        own && CameraBrain::PickLive() != own) {
        EndGestures();
        return;
    }

    // Fingers lifted this frame still show (phase Ended): only those still down make a pinch.
    const int touches = Input::touchCount();
    int down[2] = {-1, -1}, downCount = 0;
    for (int i = 0; i < touches && downCount < 2; ++i)
        if (Input::GetTouch(i).phase != Touch::Phase::Ended) down[downCount++] = i;
    if (downCount == 2) {
        UpdatePinch(down[0], down[1]);
        return;
    }
    if (pinching_) {
        // Back to one finger: it starts a fresh drag instead of jumping to the old grab point.
        EndGestures();
    }
    // Where the finger left the map, it glides and settles inside the view bounds.
    if (!dragging_ && downCount == 0 && !Input::GetMouseButton(0)) Settle(Time::unscaledDeltaTime());

    const float scroll = Input::mouseScrollDelta().y;
    if (scroll != 0) SetZoom(zoom_ * std::pow(wheelZoomFactor_, scroll));

    if (touches > 0) {
        const Touch t = Input::GetTouch(downCount == 1 ? down[0] : 0);
        UpdateDrag(t.phase == Touch::Phase::Began, t.phase != Touch::Phase::Ended, t.position);
    } else {
        UpdateDrag(Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::mousePosition());
    }
}

void TouchCameraController::UpdatePinch(int first, int second) {
    dragging_ = dragBlocked_ = haveGrab_ = false;
    glide_ = {};
    const Touch a = Input::GetTouch(first), b = Input::GetTouch(second);
    const float distance = Vec2::Distance(a.position, b.position);
    if (pinching_ && pinchDistance_ > 1 && distance > 1) SetZoom(zoom_ * pinchDistance_ / distance);
    pinching_ = true;
    pinchDistance_ = distance;
}

void TouchCameraController::UpdateDrag(bool pressed, bool held, Vec2 position) {
    if (!held) {
        EndGestures();
        return;
    }
    if (pressed || !dragging_) {
        glide_ = {};  // a touch catches a gliding map
        dragging_ = true;
        dragBlocked_ = UIEventSystem::IsPointerOverUI(position);
        haveGrab_ = !dragBlocked_ && GroundPoint(position, grab_);
        return;
    }
    if (dragBlocked_) return;
    Vec3 now;
    if (!GroundPoint(position, now)) return;
    if (!haveGrab_) {
        // The press was off the ground (above the horizon): grab where the pointer first meets it.
        grab_ = now;
        haveGrab_ = true;
        return;
    }
    Transform* r = rig();
    const Vec3 before = r->position();
    // Where the rig would put the grabbed point under the finger (the same each frame for a still finger).
    DragRigTo(before + Vec3{grab_.x - now.x, 0, grab_.z - now.z});
    ApplyPlacement();
    // The velocity the map is moving at, smoothed over the last frames: what a release hands to the glide.
    const float dt = Time::unscaledDeltaTime();
    if (dt > 0) {
        const Vec3 moved = r->position() - before;
        Vec2 v = glide_ * 0.5f + Vec2{moved.x, moved.z} * (0.5f / dt);
        if (v.Length() > kMaxGlideSpeed) v = v * (kMaxGlideSpeed / v.Length());
        glide_ = v;
    }
}

}  // namespace engine
