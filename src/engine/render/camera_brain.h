#pragma once
// Drives the main camera from the virtual cameras. Each LateUpdate (after Update, routines, tweens and
// navigation, so after the touch controller and any tween have moved the rigs) the brain picks the live
// virtual camera with the highest priority, the latest enabled among equals, lets it update its pose and
// puts its own object there. When the choice changes it blends from wherever the camera is at that
// moment (even mid-blend) to the new camera's pose, which may itself still move, over blendSeconds of
// real time, so blends also run while the game is paused. A camera that is disabled and enabled again
// counts as a change. The very first camera the brain shows is cut to. With no live virtual camera the
// camera stays where it is. The lens (field of view, aspect) is the Camera on the brain's object.
//
// The pose is written as the brain object's local pose, so a parent resting at the origin leaves the
// camera exactly on the virtual camera, and moving that parent (a camera shake) moves the view on top.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/virtual_camera.h"
#include "engine/tween/ease.h"

namespace engine {

class Camera;

/// Puts the main camera at the pose of the winning virtual camera, blending when the winner changes.
class CameraBrain : public Component {
public:
    static constexpr float kDefaultBlendSeconds = 0.5f;

    /// Real seconds a change of camera takes; 0 cuts. Throws std::invalid_argument unless finite and >= 0.
    float blendSeconds() const { return blendSeconds_; }
    void SetBlendSeconds(float seconds);
    tween::Ease blendEase() const { return blendEase_; }
    void SetBlendEase(tween::Ease ease) { blendEase_ = ease; }

    /// The virtual camera the brain shows (or blends to), or null.
    VirtualCamera* activeVirtualCamera() const { return active_.Get(); }
    bool isBlending() const { return blending_; }

    /// The winner among the live virtual cameras right now: highest priority, then latest enabled.
    static VirtualCamera* PickLive();

protected:
    void LateUpdate() override;

private:
    float blendSeconds_ = kDefaultBlendSeconds;
    tween::Ease blendEase_ = tween::Ease::InOutQuad;

    Ref<VirtualCamera> active_;
    uint64_t activeStamp_ = 0;  // the active camera's activation stamp when it was picked
    bool shownAny_ = false;
    bool warnedNoLens_ = false;
    bool blending_ = false;
    float blendElapsed_ = 0;
    Vec3 blendFromPosition_{};
    Quat blendFromRotation_{};
};

}  // namespace engine
