#pragma once
// Base of the components that draw something: the material they draw with and the box they cover.

#include <memory>

#include "engine/core/component.h"
#include "engine/render/bounds.h"
#include "engine/render/material.h"

namespace engine {

/// Something drawn with a shared material, covering `bounds()` in world space.
class Renderer : public Component {
public:
    /// Shared with every renderer that draws with it; may be null (drawn with the renderer's default).
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

    /// The world-space box around the drawn shape: the local box carried through the object's transform
    /// (position, rotation, scale, parents), as of now.
    Bounds bounds() const;
    /// The box around the drawn shape in the object's own space.
    virtual Bounds localBounds() const = 0;

private:
    std::shared_ptr<Material> material_;
};

}  // namespace engine
