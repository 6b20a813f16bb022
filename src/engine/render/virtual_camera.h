#pragma once
// Virtual cameras: poses the main camera can take. Each is a component whose own transform is its pose;
// the CameraBrain on the main camera picks the live one with the highest priority and moves the camera
// there (blending when the choice changes). A virtual camera may follow a target (its position becomes
// the target's plus an offset) and look at one (it turns to face it); subclasses compute their pose in
// other ways (TargetGroupFramer). Disabling the component or deactivating its object takes it out of
// the running.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Camera;
class GameObject;

/// A candidate pose for the main camera, with a priority; the highest live one drives the camera.
class VirtualCamera : public Component {
public:
    /// Every enabled virtual camera on an active object, in the order they were enabled.
    static const std::vector<VirtualCamera*>& allLive();

    /// Higher wins. Default 10.
    int priority() const { return priority_; }
    void SetPriority(int priority) { priority_ = priority; }
    /// Grows on every enable, across all virtual cameras: among equal priorities the latest enabled wins.
    uint64_t activationStamp() const { return activationStamp_; }

    /// Keeps this camera at the target's world position plus `offset` (world axes); null stops following.
    void SetFollow(Transform* target, Vec3 offset = {});
    Transform* follow() const;
    Vec3 followOffset() const { return followOffset_; }
    /// Turns this camera to face the target's world position, keeping world up; null stops.
    void SetLookAt(Transform* target);
    Transform* lookAt() const;

    /// Brings the pose (this object's transform) up to date for `lens`, the camera that will show it.
    /// The brain calls it each LateUpdate for the camera it shows, before reading the pose; `deltaTime`
    /// is real seconds since the previous call, or a negative value on the first call after the camera
    /// went live (nothing to smooth from).
    virtual void UpdateCameraState(const Camera& lens, float deltaTime);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int priority_ = 10;
    uint64_t activationStamp_ = 0;
    Ref<GameObject> follow_;
    Vec3 followOffset_{};
    Ref<GameObject> lookAt_;
};

}  // namespace engine
