/*
 * Places a camera so that a group of spheres fits its view without turning it. DesiredPosition
 * aims at the weighted mean of the framed members, then takes the largest distance any of them
 * asks for; UpdateCameraState moves there at once or eased. The setters refuse bad values before
 * storing them, which keeps the clamp limits in order.
 */
#include "engine/render/target_group_framer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/target_group.h"

namespace engine {
namespace {
/// What a half-angle of the view needs: a sphere at lateral offset s and radius r stays inside the two
/// planes of that half-angle once its depth is at least s / tan + r / sin.
struct HalfAngle {
    float tan, sin;
    // Derives the sine from the tangent: t = 0.75 gives 0.75 / 1.25 = 0.6. A sphere 3 aside with
    // radius 1.2 then needs 3 / 0.75 + 1.2 / 0.6 = 6 units of depth.
    explicit HalfAngle(float t) : tan(t), sin(t / std::sqrt(1 + t * t)) {}
    float DepthFor(float lateral, float radius) const { return std::fabs(lateral) / tan + radius / sin; }
};
}  // namespace

void TargetGroupFramer::SetFramingSize(float size) {
    if (!(size > 0 && size <= 1))
        throw std::invalid_argument("TargetGroupFramer::SetFramingSize: " + std::to_string(size) +
                                    " is outside (0, 1]");
    framingSize_ = size;
}

void TargetGroupFramer::SetDamping(float seconds) {
    if (!(seconds >= 0) || !std::isfinite(seconds))
        throw std::invalid_argument("TargetGroupFramer::SetDamping: need a finite time >= 0, got " +
                                    std::to_string(seconds));
    damping_ = seconds;
}

void TargetGroupFramer::SetDistanceLimits(float minDistance, float maxDistance) {
    if (!(minDistance > 0) || !(maxDistance >= minDistance) || !std::isfinite(maxDistance))
        throw std::invalid_argument("TargetGroupFramer::SetDistanceLimits: need 0 < min <= max, got " +
                                    std::to_string(minDistance) + " and " + std::to_string(maxDistance));
    minDistance_ = minDistance;
    maxDistance_ = maxDistance;
}

bool TargetGroupFramer::DesiredPosition(const Camera& lens, Vec3& out) const {
    const TargetGroup* group = group_.Get();
    if (!group) return false;

    Vec3 weighted{};
    float totalWeight = 0;
    for (const TargetGroup::Target& t : group->targets()) {
        const GameObject* o = t.object.Get();
        if (!o || !(t.weight > 0)) continue;
        weighted += o->transform().position() * t.weight;
        totalWeight += t.weight;
    }
    if (!(totalWeight > 0)) return false;
    // Weights shift only this aim point; below, each framed member gets full room whatever its
    // weight.
    const Vec3 aim = weighted / totalWeight;

    const Quat rotation = transform().rotation();
    const Vec3 right = rotation * Vec3::Right(), up = rotation * Vec3::Up(),
               forward = rotation * Vec3::Forward();
    // Scales the tangent, not the angle, because screen position is proportional to the tangent:
    // 0.8 leaves a tenth of the height free at each edge.
    const float tanV = std::tan(lens.fieldOfView() * kDeg2Rad * 0.5f) * framingSize_;
    const HalfAngle vertical(tanV), horizontal(tanV * lens.aspect());

    // The camera stands at aim - forward * d; a member at depth z past the aim point is seen at z + d.
    float distance = 0;
    for (const TargetGroup::Target& t : group->targets()) {
        const GameObject* o = t.object.Get();
        if (!o || !(t.weight > 0)) continue;
        const Vec3 d = o->transform().position() - aim;
        const float x = Vec3::Dot(d, right), y = Vec3::Dot(d, up), z = Vec3::Dot(d, forward);
        // Keeps the whole sphere beyond the near plane; with an orthographic lens this is the sole
        // demand.
        float depth = lens.nearClipPlane() + t.radius;
        if (!lens.orthographic())
            depth = std::max({depth, vertical.DepthFor(y, t.radius), horizontal.DepthFor(x, t.radius)});
        // A member beyond the aim point already has z of its depth: needing 20 at z = 5 asks for a
        // distance of 15.
        distance = std::max(distance, depth - z);
    }
    // The limits win over the fit, so a group needing 3000 gets the default maximum of 2000 and
    // may overflow the view.
    distance = std::clamp(distance, minDistance_, maxDistance_);
    out = aim - forward * distance;
    return true;
}

void TargetGroupFramer::UpdateCameraState(const Camera& lens, float deltaTime) {
    Vec3 desired;
    if (!DesiredPosition(lens, desired)) return;
    Transform& self = transform();
    // A negative deltaTime skips the easing, and zero damping must not reach the division below.
    if (deltaTime < 0 || damping_ <= 0) {
        self.SetPosition(desired);
        return;
    }
    // Exponential easing does not depend on the frame rate for a still target: with damping 0.5,
    // one step of 0.5 s covers about 63% of the way, and so do two of 0.25 s.
    const float t = 1 - std::exp(-deltaTime / damping_);
    self.SetPosition(Vec3::Lerp(self.position(), desired, t));
}

}  // namespace engine
