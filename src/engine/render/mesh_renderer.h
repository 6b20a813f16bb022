#pragma once
// Draws a triangle mesh (a level's ground) with its material.

#include <memory>

#include "engine/nav/ground_mesh.h"
#include "engine/render/render_list.h"
#include "engine/render/renderer.h"

namespace engine {

/// Draws a GroundMesh; its bounds are those of the mesh's vertices.
class MeshRenderer : public Renderer {
public:
    /// The mesh to draw, shared (levels' meshes are built once); null draws nothing.
    const std::shared_ptr<const GroundMesh>& mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<const GroundMesh> mesh);

    /// The vertices' box; an empty box at the object's origin without a mesh or vertices.
    Bounds localBounds() const override { return localBounds_; }

    const char* TypeName() const override { return "MeshRenderer"; }

    /// Every enabled mesh renderer on an active object (unordered), for the drawer.
    static const std::vector<MeshRenderer*>& enabledMeshes() { return RenderList<MeshRenderer>::items(); }

protected:
    void OnEnable() override { RenderList<MeshRenderer>::Add(this); }
    void OnDisable() override { RenderList<MeshRenderer>::Remove(this); }
    void OnDestroy() override { RenderList<MeshRenderer>::Remove(this); }

private:
    friend class RenderList<MeshRenderer>;
    int32_t renderListIndex_ = -1;
    std::shared_ptr<const GroundMesh> mesh_;
    Bounds localBounds_;
};

}  // namespace engine
