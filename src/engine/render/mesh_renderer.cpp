/*
 * Stores the mesh to draw and caches its vertices' box, so localBounds() walks no vertices.
 */
#include "engine/render/mesh_renderer.h"

#include <utility>

namespace engine {

void MeshRenderer::SetMesh(std::shared_ptr<const GroundMesh> mesh) {
    mesh_ = std::move(mesh);
    localBounds_ = Bounds();
    if (!mesh_ || mesh_->positions.empty()) return;
    // Seeded from a vertex, as an empty box would pull the origin in.
    localBounds_ = Bounds(mesh_->positions.front(), mesh_->positions.front());
    for (const Vec3& p : mesh_->positions) localBounds_.Encapsulate(p);
}

}  // namespace engine
