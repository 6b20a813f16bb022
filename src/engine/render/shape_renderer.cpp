/*
 * Notes when the shape was enabled and reports its local box, widened for particle motion to cover
 * the travelling copies.
 */
#include "engine/render/shape_renderer.h"

#include <algorithm>

#include "engine/core/time.h"

namespace engine {

void ShapeRenderer::OnEnable() {
    enabledAt_ = Time::time();
    RenderList<ShapeRenderer>::Add(this);
}

Bounds ShapeRenderer::localBounds() const {
    if (motion == ParticleMotion::None) return Bounds({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
    const float r = std::max(spread, 0.0f) + particleSize;
    // With spread 1, size 0.4 and rise 2, Rise tops out at 2.4 and Burst at 1.4.
    const float top = (motion == ParticleMotion::Rise ? rise : spread) + particleSize;
    return Bounds({-r, -r, -r}, {r, top, r});
}

}  // namespace engine
