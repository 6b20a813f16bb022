/*
 * Builds a tree of bounding boxes over a triangle list and finds the nearest triangle along a ray.
 * The constructor validates the input, makes one work item per triangle, lets Build split the item
 * array in place, and then copies the triangles in the resulting order, so a leaf is just a range
 * of tris_. Raycast walks the nodes with a small fixed stack, nearer child first, and skips boxes
 * that start beyond the best hit so far. Nodes refer to their children by index into nodes_, with
 * the root at 0.
 */
#include "engine/physics/triangle_bvh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace engine {
namespace {
constexpr uint32_t kLeafSize = 4;
constexpr int kMaxDepth = 48;  // median splits halve the set, so real trees stay far below this
// A popped inner node pushes at most two children, so at most one sibling per level is left
// waiting: with depth capped at 48 the stack needs 47 + 2 = 49 entries. Check this size when
// raising kMaxDepth, since a push onto a full stack is skipped.
constexpr int kStackSize = 64;

Vec3 Min(Vec3 a, Vec3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vec3 Max(Vec3 a, Vec3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}
float Axis(Vec3 v, int a) {
    return a == 0 ? v.x : a == 1 ? v.y : v.z;
}
bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Entry parameter of the ray into the box, or +inf on a miss. invDir has no infinities (see Raycast).
float EnterBox(Vec3 bmin, Vec3 bmax, Vec3 o, Vec3 invDir, float maxT) {
    float tx0 = (bmin.x - o.x) * invDir.x, tx1 = (bmax.x - o.x) * invDir.x;
    float ty0 = (bmin.y - o.y) * invDir.y, ty1 = (bmax.y - o.y) * invDir.y;
    float tz0 = (bmin.z - o.z) * invDir.z, tz1 = (bmax.z - o.z) * invDir.z;
    // The ray is inside the box where all three slab intervals overlap. The 0 rules out boxes
    // behind the origin and lets an origin inside the box enter at 0; maxT drops boxes beyond the
    // best hit.
    float tmin = std::max({std::min(tx0, tx1), std::min(ty0, ty1), std::min(tz0, tz1), 0.0f});
    float tmax = std::min({std::max(tx0, tx1), std::max(ty0, ty1), std::max(tz0, tz1), maxT});
    return tmin <= tmax ? tmin : std::numeric_limits<float>::infinity();
}
}  // namespace

struct TriangleBvh::BuildItem {
    Vec3 min, max, centroid;
    uint32_t triangle;
};

TriangleBvh::TriangleBvh(std::span<const Vec3> positions, std::span<const uint32_t> indices) {
    if (indices.size() % 3 != 0)
        throw std::invalid_argument("triangle mesh: index count " + std::to_string(indices.size()) +
                                    " is not a multiple of 3");
    for (size_t i = 0; i < positions.size(); ++i)
        if (!Finite(positions[i]))
            throw std::invalid_argument("triangle mesh: position " + std::to_string(i) + " is not finite");
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= positions.size())
            throw std::invalid_argument("triangle mesh: index " + std::to_string(i) + " (" +
                                        std::to_string(indices[i]) + ") is out of range for " +
                                        std::to_string(positions.size()) + " positions");
    const uint32_t n = static_cast<uint32_t>(indices.size() / 3);
    if (n == 0) return;
    std::vector<BuildItem> items(n);
    for (uint32_t t = 0; t < n; ++t) {
        Vec3 a = positions[indices[3 * t]], b = positions[indices[3 * t + 1]],
             c = positions[indices[3 * t + 2]];
        items[t] = {Min(a, Min(b, c)), Max(a, Max(b, c)), (a + b + c) / 3.0f, t};
    }
    // Only a first guess: 10 triangles reserve 6 nodes but build 7 (10 into 5 + 5, each into 2 +
    // 3), so nodes_ may reallocate while Build runs.
    nodes_.reserve(2 * (n / kLeafSize + 1));
    nodes_.push_back({});
    Build(items, 0, 0, n, 0);
    tris_.resize(n);
    // Build has reordered items, and tris_ must follow that order for the leaf ranges to fit; t
    // keeps the caller's index.
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t t = items[i].triangle;
        Vec3 a = positions[indices[3 * t]], b = positions[indices[3 * t + 1]],
             c = positions[indices[3 * t + 2]];
        tris_[i] = {a, b - a, c - a, t};
    }
}

void TriangleBvh::Build(std::vector<BuildItem>& items, uint32_t node, uint32_t begin, uint32_t end,
                        int depth) {
    Vec3 bmin = items[begin].min, bmax = items[begin].max;
    Vec3 cmin = items[begin].centroid, cmax = cmin;
    for (uint32_t i = begin + 1; i < end; ++i) {
        bmin = Min(bmin, items[i].min);
        bmax = Max(bmax, items[i].max);
        cmin = Min(cmin, items[i].centroid);
        cmax = Max(cmax, items[i].centroid);
    }
    nodes_[node].min = bmin;
    nodes_[node].max = bmax;
    const Vec3 extent = cmax - cmin;
    const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : extent.y >= extent.z ? 1 : 2;
    // Centroids that all coincide cannot be separated along any axis, so such a set becomes one
    // leaf, which may then hold more than kLeafSize triangles.
    if (end - begin <= kLeafSize || Axis(extent, axis) <= 0 || depth >= kMaxDepth) {
        nodes_[node].first = begin;
        nodes_[node].count = end - begin;
        return;
    }
    const uint32_t mid = begin + (end - begin) / 2;
    // Partitions around the median without a full sort. With more than 4 items both halves are
    // non-empty, as the reads of items[begin] above require.
    std::nth_element(items.begin() + begin, items.begin() + mid, items.begin() + end,
                     [axis](const BuildItem& p, const BuildItem& q) {
                         return Axis(p.centroid, axis) < Axis(q.centroid, axis);
                     });
    // Both children are appended before either recursion, which keeps them adjacent, so storing
    // the left index is enough. They are addressed by index because push_back can move the nodes.
    const uint32_t left = static_cast<uint32_t>(nodes_.size());
    nodes_.push_back({});
    nodes_.push_back({});
    nodes_[node].first = left;
    nodes_[node].count = 0;
    Build(items, left, begin, mid, depth + 1);
    Build(items, left + 1, mid, end, depth + 1);
}

bool TriangleBvh::Raycast(Vec3 origin, Vec3 direction, float maxT, Hit& hit) const {
    if (nodes_.empty() || !(maxT > 0)) return false;
    // A zero component would give inf * 0 = NaN in the slab test; a tiny stand-in gives huge finite values.
    auto inverse = [](float v) { return 1.0f / (std::fabs(v) > 1e-30f ? v : std::copysign(1e-30f, v)); };
    const Vec3 invDir{inverse(direction.x), inverse(direction.y), inverse(direction.z)};
    float best = maxT;
    int bestTri = -1;
    uint32_t stack[kStackSize];
    int sp = 0;
    if (EnterBox(nodes_[0].min, nodes_[0].max, origin, invDir, best) ==
        std::numeric_limits<float>::infinity())
        return false;
    stack[sp++] = 0;
    while (sp > 0) {
        const Node& node = nodes_[stack[--sp]];
        if (node.count > 0) {
            for (uint32_t i = node.first; i < node.first + node.count; ++i) {
                const Tri& tri = tris_[i];
                // Moller-Trumbore, both faces.
                const Vec3 p = Vec3::Cross(direction, tri.e2);
                const float det = Vec3::Dot(tri.e1, p);
                // A determinant near zero means the ray runs parallel to the triangle or the
                // triangle has almost no area, and the division below would blow up.
                if (std::fabs(det) < 1e-12f) continue;
                const float inv = 1.0f / det;
                const Vec3 s = origin - tri.v0;
                const float u = Vec3::Dot(s, p) * inv;
                if (u < 0 || u > 1) continue;
                const Vec3 q = Vec3::Cross(s, tri.e1);
                const float v = Vec3::Dot(direction, q) * inv;
                if (v < 0 || u + v > 1) continue;
                const float t = Vec3::Dot(tri.e2, q) * inv;
                // best starts at maxT, so this also enforces the caller's limit; on a tie the
                // triangle tested later wins.
                if (t < 0 || t > best) continue;
                best = t;
                bestTri = static_cast<int>(i);
            }
            continue;
        }
        const uint32_t l = node.first, r = node.first + 1;
        float tl = EnterBox(nodes_[l].min, nodes_[l].max, origin, invDir, best);
        float tr = EnterBox(nodes_[r].min, nodes_[r].max, origin, invDir, best);
        constexpr float kMiss = std::numeric_limits<float>::infinity();
        // Push the far child first so the near one is searched first and shrinks `best` for the other.
        if (tl > tr) {
            // Only the distances are swapped: from here tl belongs to r and tr to l, which is why
            // the pushes pair them that way.
            std::swap(tl, tr);
            if (tr != kMiss && sp < kStackSize) stack[sp++] = l;
            if (tl != kMiss && sp < kStackSize) stack[sp++] = r;
        } else {
            if (tr != kMiss && sp < kStackSize) stack[sp++] = r;
            if (tl != kMiss && sp < kStackSize) stack[sp++] = l;
        }
    }
    if (bestTri < 0) return false;
    const Tri& tri = tris_[static_cast<size_t>(bestTri)];
    hit.t = best;
    hit.triangle = static_cast<int>(tri.source);
    hit.normal = Vec3::Cross(tri.e1, tri.e2).Normalized();
    return true;
}

}  // namespace engine
