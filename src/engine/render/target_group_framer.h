#pragma once
// A virtual camera that keeps a TargetGroup in view. It never turns: its own rotation (set by whoever
// places it) is the viewing direction, and it only slides along that direction and across it. Each update
// it aims at the weighted mean of the framed members and backs off along its view until every member's
// sphere lies inside the lens's frustum shrunk to `framingSize`, then eases towards that spot on real time
// (`damping` is the time constant: after one damping time ~63% of the way is done). Frames on a perspective
// lens; with an orthographic lens it only centres on the group, in front of every member.

#include "engine/core/object.h"
#include "engine/render/target_group.h"
#include "engine/render/virtual_camera.h"

namespace engine {

/// Frames the weighted points of a TargetGroup, keeping its viewing direction, moving smoothly.
class TargetGroupFramer : public VirtualCamera {
public:
    /// The group to frame; null frames nothing (the pose stays where it is).
    void SetTargetGroup(TargetGroup* group) { group_ = group; }
    TargetGroup* targetGroup() const { return group_.Get(); }

    /// Part of the view, per axis, the group may fill: (0, 1]; 1 lets spheres touch the screen edges.
    /// Default 0.8. Throws std::invalid_argument outside that range.
    float framingSize() const { return framingSize_; }
    void SetFramingSize(float size);
    /// Real seconds of the smoothing time constant, >= 0 and finite; 0 follows at once. Default 0.5.
    float damping() const { return damping_; }
    void SetDamping(float seconds);
    /// Limits on the distance from the aim point back to the camera, world units, 0 < min <= max.
    /// Defaults 10 and 2000.
    float minDistance() const { return minDistance_; }
    float maxDistance() const { return maxDistance_; }
    void SetDistanceLimits(float minDistance, float maxDistance);

    /// Where the camera should stand to frame the group through `lens` with this object's rotation;
    /// false when the group has no framed member (no group, all dead or weight 0).
    bool DesiredPosition(const Camera& lens, Vec3& out) const;

    void UpdateCameraState(const Camera& lens, float deltaTime) override;

private:
    Ref<TargetGroup> group_;
    float framingSize_ = 0.8f;
    float damping_ = 0.5f;
    float minDistance_ = 10;
    float maxDistance_ = 2000;
};

}  // namespace engine
