#include "engine/physics/mesh_collider.h"

#include "engine/core/transform.h"
#include "engine/physics/affine.h"

namespace engine {

void MeshCollider::SetMesh(std::span<const Vec3> positions, std::span<const uint32_t> indices) {
    mesh_ = std::make_shared<const TriangleBvh>(positions, indices);
}

bool MeshCollider::IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    if (!mesh_ || mesh_->triangleCount() == 0) return false;
    Affine toLocal;
    if (!Affine::LocalToWorld(transform()).Inverse(toLocal)) return false;
    // The local ray keeps the world parameter (affine map, unit world direction), so t is a world distance.
    TriangleBvh::Hit h;
    if (!mesh_->Raycast(toLocal.ApplyPoint(ray.origin), toLocal.ApplyVector(ray.direction), maxDistance, h))
        return false;
    Vec3 normal = toLocal.ApplyTransposed(h.normal).Normalized();
    if (Vec3::Dot(normal, ray.direction) > 0) normal = -normal;
    hit.distance = h.t;
    hit.point = ray.GetPoint(h.t);
    hit.normal = normal;
    hit.triangleIndex = h.triangle;
    return true;
}

}  // namespace engine
