#pragma once
// The simplest level outline: one rectangle of land, as a level outline file would describe it.

#include <string>

#include "engine/nav/level_ground.h"

namespace game::testing {

/// A level whose only land is the rectangle from (minX, minZ) to (maxX, maxZ), in two triangles.
inline engine::LevelGround RectangleLevel(const std::string& id, const std::string& name, float minX,
                                          float minZ, float maxX, float maxZ) {
    engine::LevelGround level;
    level.id = id;
    level.name = name;
    level.minX = minX;
    level.minZ = minZ;
    level.maxX = maxX;
    level.maxZ = maxZ;
    engine::GroundPolygon land;
    land.outer = {{minX, minZ}, {maxX, minZ}, {maxX, maxZ}, {minX, maxZ}};
    land.triangles = {0, 1, 2, 0, 2, 3};
    level.polygons.push_back(land);
    return level;
}

}  // namespace game::testing
