#pragma once
// A collider over a triangle mesh (a country's ground, on the "clickvisual" layer).

#include <cstdint>
#include <memory>
#include <span>

#include "engine/physics/collider.h"
#include "engine/physics/triangle_bvh.h"

namespace engine {

/// Triangles in the object's local space, searched through a TriangleBvh. Both faces are hit; the reported
/// normal faces the ray's origin. Without a mesh it hits nothing.
class MeshCollider : public Collider {
public:
    /// Shares an already built tree (several objects may use one ground).
    void SetMesh(std::shared_ptr<const TriangleBvh> mesh) { mesh_ = std::move(mesh); }
    /// Builds the tree now; throws std::invalid_argument on bad indices or positions (see TriangleBvh).
    void SetMesh(std::span<const Vec3> positions, std::span<const uint32_t> indices);
    const std::shared_ptr<const TriangleBvh>& mesh() const { return mesh_; }

protected:
    bool IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const override;

private:
    std::shared_ptr<const TriangleBvh> mesh_;
};

}  // namespace engine
