/*
 * Builds a renderer's world box from the eight transformed corners of its local box, afresh on
 * each call.
 */
#include "engine/render/renderer.h"

#include "engine/core/game_object.h"

namespace engine {

Bounds Renderer::bounds() const {
    const Bounds local = localBounds();
    const Transform& t = transform();
    Bounds world;
    for (int corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 choose max on x, y and z: corner 5 is (max, min, max).
        const Vec3 p{corner & 1 ? local.max.x : local.min.x, corner & 2 ? local.max.y : local.min.y,
                     corner & 4 ? local.max.z : local.min.z};
        const Vec3 w = t.TransformPoint(p);
        if (corner == 0)
            world = Bounds(w, w);
        else
            world.Encapsulate(w);
    }
    return world;
}

}  // namespace engine
