#include "engine/physics/box_collider.h"

#include <cmath>
#include <limits>

#include "engine/core/transform.h"
#include "engine/physics/affine.h"

namespace engine {

bool BoxCollider::IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    Affine toLocal;
    if (!Affine::LocalToWorld(transform()).Inverse(toLocal)) return false;
    // Same parameter t on both sides: the map is affine and the world direction is unit length.
    const Vec3 o = toLocal.ApplyPoint(ray.origin);
    const Vec3 d = toLocal.ApplyVector(ray.direction);
    const Vec3 half = size_ * 0.5f;
    const float lo[3] = {center_.x - half.x, center_.y - half.y, center_.z - half.z};
    const float hi[3] = {center_.x + half.x, center_.y + half.y, center_.z + half.z};
    const float os[3] = {o.x, o.y, o.z};
    const float ds[3] = {d.x, d.y, d.z};
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(ds[i]) < 1e-12f) {
            if (os[i] < lo[i] || os[i] > hi[i]) return false;
            continue;
        }
        const float inv = 1.0f / ds[i];
        float t0 = (lo[i] - os[i]) * inv, t1 = (hi[i] - os[i]) * inv;
        // Entering through the low face means the outward normal points down that axis.
        float enterSign = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            enterSign = 1;
        }
        if (t0 > tNear) {
            tNear = t0;
            axis = i;
            sign = enterSign;
        }
        if (t1 < tFar) tFar = t1;
        if (tNear > tFar) return false;
    }
    if (axis < 0 || tNear < 0 || tNear > maxDistance) return false;  // inside, behind, or too far
    Vec3 localNormal{};
    (axis == 0 ? localNormal.x : axis == 1 ? localNormal.y : localNormal.z) = sign;
    hit.distance = tNear;
    hit.point = ray.GetPoint(tNear);
    hit.normal = toLocal.ApplyTransposed(localNormal).Normalized();
    return true;
}

}  // namespace engine
