#pragma once
// Ray casts against the colliders of the current scene (picking: bubbles under a tap, the ground point for
// tap effects).

#include <limits>

#include "engine/physics/layer_mask.h"
#include "engine/physics/ray.h"

namespace engine {

/// Scene queries over every enabled collider on an active object of the current loop's scene. Colliders on
/// objects or components that were Destroy()ed this frame are skipped, though they exist until its end.
class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    /// The nearest hit along the ray within maxDistance on a layer in the mask. The ray's direction need
    /// not be unit length (it is normalised); a zero direction, a non-finite origin or maxDistance <= 0
    /// hit nothing.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        LayerMask layerMask = LayerMask::Everything());

    /// Every collider along the ray (one hit each) into the caller's buffer; returns how many were written.
    /// Hits come sorted nearest first; with more hits than capacity the nearest `capacity` are kept. Entries
    /// past the returned count are left untouched. Allocates nothing.
    static int RaycastNonAlloc(const Ray& ray, RaycastHit* buffer, int capacity,
                               float maxDistance = kInfinity, LayerMask layerMask = LayerMask::Everything());

    /// Colliders currently in the world (diagnostics, tests).
    static int colliderCount();
};

}  // namespace engine
