/*
 * Once per late update this picks a winning virtual camera, has it refresh its pose, and copies or
 * blends that pose into the brain object's local transform. The winner's pointer and activation
 * stamp are kept between frames, and a mismatch with either starts a new blend from the local pose
 * held at that moment. Elapsed blend time then grows by unscaled frame time until the blend ends
 * and the pose is copied directly.
 */
#include "engine/render/camera_brain.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/virtual_camera.h"

namespace engine {

void CameraBrain::SetBlendSeconds(float seconds) {
    // Written as a negated comparison so that NaN, which fails every comparison, is rejected too.
    if (!(seconds >= 0) || !std::isfinite(seconds))
        throw std::invalid_argument("CameraBrain::SetBlendSeconds: need a finite time >= 0, got " +
                                    std::to_string(seconds));
    blendSeconds_ = seconds;
}

VirtualCamera* CameraBrain::PickLive() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : VirtualCamera::allLive()) {
        if (!best || v->priority() > best->priority() ||
            (v->priority() == best->priority() && v->activationStamp() > best->activationStamp()))
            best = v;
    }
    return best;
}

void CameraBrain::LateUpdate() {
    const Camera* lens = gameObject().GetComponent<Camera>();
    if (!lens) {
        if (!warnedNoLens_)
            Log::Warning("CameraBrain on '" + gameObject().name() +
                         "' has no Camera on its object: it moves nothing");
        warnedNoLens_ = true;
        return;
    }
    VirtualCamera* live = PickLive();
    if (!live) {
        // Forgetting the camera makes the next winner count as a change; shownAny_ stays set, so
        // that one is blended to, not cut.
        active_.Reset();
        blending_ = false;
        return;
    }

    Transform& self = transform();
    const float dt = Time::unscaledDeltaTime();
    // The stamp catches a camera switched off and on between two updates, where the pointer alone
    // would look unchanged.
    const bool changed = active_.Get() != live || activeStamp_ != live->activationStamp();
    if (changed) {
        active_ = live;
        activeStamp_ = live->activationStamp();
        blending_ = shownAny_ && blendSeconds_ > 0;
        blendElapsed_ = 0;
        blendFromPosition_ = self.localPosition();
        blendFromRotation_ = self.localRotation();
        live->UpdateCameraState(*lens, -1);
    } else {
        live->UpdateCameraState(*lens, dt);
        if (blending_) blendElapsed_ += dt;
    }
    shownAny_ = true;

    const Transform& pose = live->transform();
    // Tested before the division below, so a duration set to 0 in mid-blend ends the blend instead
    // of dividing by zero.
    if (blending_ && blendElapsed_ >= blendSeconds_) blending_ = false;
    if (!blending_) {
        self.SetLocalPosition(pose.position());
        self.SetLocalRotation(pose.rotation());
        return;
    }
    const float t = tween::Evaluate(blendEase_, blendElapsed_ / blendSeconds_);
    self.SetLocalPosition(Vec3::Lerp(blendFromPosition_, pose.position(), t));
    self.SetLocalRotation(Quat::Slerp(blendFromRotation_, pose.rotation(), t));
}

}  // namespace engine
