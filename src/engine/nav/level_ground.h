#pragma once
// The land of one level as the outline file describes it: islands with holes and their triangulation.
// Everything the ground mesh and the navmesh are built from; plain data, safe to hand to a worker thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

/// One island or land part of a level: an outer ring, its holes, and a triangulation of the land.
struct GroundPolygon {
    std::vector<Vec2> outer;               ///< (x, z) in world units; not closed (last != first).
    std::vector<std::vector<Vec2>> holes;  ///< (x, z) rings of lakes inside the outer ring.
    /// Three indices per triangle into outer ++ holes[0] ++ holes[1] ... Winding is not relied on.
    std::vector<uint32_t> triangles;

    /// Number of ring points, outer and holes together (the index space of `triangles`).
    size_t PointCount() const;
    /// outer ++ holes[0] ++ ... as one array, in index order.
    std::vector<Vec2> FlatPoints() const;
};

/// The ground of one level: its id, its bounds on the x-z plane and its land polygons.
struct LevelGround {
    std::string id;
    std::string name;
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    std::vector<GroundPolygon> polygons;
};

/// Reads a level outline file's JSON text. Throws std::runtime_error naming `sourceName` and the bad key
/// when the text is not a valid outline (see ValidateLevelGround).
LevelGround ParseLevelGround(std::string_view jsonText, std::string_view sourceName);

/// Checks what the builders rely on: rings of at least 3 finite points, a whole number of triangles,
/// indices in range, at least one polygon. Throws std::runtime_error with a sentence naming `sourceName`.
void ValidateLevelGround(const LevelGround& level, std::string_view sourceName);

}  // namespace engine
