#pragma once
// Triangle meshes made from a level's land: the flat-shaded ground the renderer and picking use, and the
// top-surface soup Recast builds the navmesh from.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/level_ground.h"

namespace engine {

/// Render and collision mesh of a level's ground: a flat top plus a shallow wall along every ring
/// (outer and holes). Flat normals: top and wall faces share no vertices. Triangles are wound
/// counter-clockwise seen from the side their normal points to.
struct GroundMesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;      ///< One per position.
    std::vector<uint32_t> indices;  ///< Three per triangle.
};

/// Builds the ground mesh with its top at `topHeight` and its walls down to `bottomHeight`.
/// Degenerate (zero-area) triangles of the outline are dropped.
GroundMesh BuildGroundMesh(const LevelGround& level, float topHeight = 5.0f, float bottomHeight = 4.0f);

/// Input for the navmesh build: the top surface only, every triangle wound so that its normal points up
/// (Recast treats a triangle wound the other way as a wall and silently drops it).
struct NavInputMesh {
    std::vector<float> vertices;  ///< x, y, z per vertex.
    std::vector<int> triangles;   ///< Three vertex indices per triangle.
    Vec3 boundsMin, boundsMax;
    int VertexCount() const { return static_cast<int>(vertices.size() / 3); }
    int TriangleCount() const { return static_cast<int>(triangles.size() / 3); }
};

/// Builds the navmesh input of a level at `height`. Triangles of every polygon go into one soup.
NavInputMesh BuildNavInputMesh(const LevelGround& level, float height = 5.0f);

/// Twice the signed area of triangle (a, b, c) on the x-z plane, as the y of cross(b - a, c - a):
/// positive when the triangle's normal points up.
inline float UpFacingArea2(Vec2 a, Vec2 b, Vec2 c) {
    return (b.y - a.y) * (c.x - a.x) - (b.x - a.x) * (c.y - a.y);
}

}  // namespace engine
