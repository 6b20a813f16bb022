#pragma once
// A bounding-volume hierarchy over a triangle list, for ray casts against ground meshes. A 190 x 190 ground
// of a few thousand triangles is about a dozen levels deep, so a cast visits a few dozen boxes and triangles
// instead of all of them. Built once; immutable and shareable afterwards.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"

namespace engine {

/// Immutable BVH over triangles (positions + three indices per triangle), in the mesh's own space.
class TriangleBvh {
public:
    /// Nearest triangle hit along a ray.
    struct Hit {
        float t = 0;        ///< Ray parameter, in units of the ray direction's length.
        int triangle = -1;  ///< Index of the triangle in the original index list (indices[3 * triangle ...]).
        Vec3 normal;        ///< Unit geometric normal, cross(b - a, c - a), as the triangle is wound.
    };

    /// Throws std::invalid_argument when the index count is not a multiple of 3, an index is out of range,
    /// or a position is not finite. An empty list makes an empty tree that nothing hits.
    TriangleBvh(std::span<const Vec3> positions, std::span<const uint32_t> indices);

    /// Both faces count. direction need not be unit length; maxT bounds the parameter.
    bool Raycast(Vec3 origin, Vec3 direction, float maxT, Hit& hit) const;

    int triangleCount() const { return static_cast<int>(tris_.size()); }
    int nodeCount() const { return static_cast<int>(nodes_.size()); }
    Vec3 boundsMin() const { return nodes_.empty() ? Vec3{} : nodes_[0].min; }
    Vec3 boundsMax() const { return nodes_.empty() ? Vec3{} : nodes_[0].max; }

private:
    struct Node {
        Vec3 min;
        uint32_t first;  ///< Leaf: first triangle in tris_; inner: left child (right child = first + 1).
        Vec3 max;
        uint32_t count;  ///< Triangles in a leaf; 0 for an inner node.
    };
    struct Tri {
        Vec3 v0, e1, e2;  ///< Corner a and the edges b - a, c - a: what the intersection test uses.
        uint32_t source;  ///< Original triangle index.
    };
    struct BuildItem;

    void Build(std::vector<BuildItem>& items, uint32_t node, uint32_t begin, uint32_t end, int depth);

    std::vector<Node> nodes_;
    std::vector<Tri> tris_;
};

}  // namespace engine
