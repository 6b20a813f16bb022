#pragma once
// The hit test of the area hazards: the occupied slots of the 3 x 3 grid cells around a point, read from
// the grid's fixed arrays (at most 360 slots), columns outer and rows inner, slots in order.

#include <cstdint>

#include "engine/core/math.h"
#include "population/human.h"

namespace game {

/// Calls `visit(Human&)` for each person in the cells around `point`; stops early when it returns true.
template <class Visit>
void ScanAround(engine::Vec3 point, Visit&& visit) {
    PopulationGrid& grid = Human::Grid();
    const GridCell offset = grid.worldOffset();
    // Truncating toward zero, as the grid's own cell arithmetic does.
    const int32_t cx = static_cast<int32_t>(point.x - static_cast<float>(offset.x)) / PopulationGrid::kCellSize;
    const int32_t cz = static_cast<int32_t>(point.z - static_cast<float>(offset.y)) / PopulationGrid::kCellSize;
    for (int32_t x = cx - 1; x <= cx + 1; ++x) {
        for (int32_t z = cz - 1; z <= cz + 1; ++z) {
            if (!PopulationGrid::Inside(x, z)) continue;
            for (int32_t s = 0; s < Consts::CellPopulation; ++s) {
                if (!grid.reserved(x, z, s)) continue;
                Human* h = grid.occupant(x, z, s);
                if (h && visit(*h)) return;
            }
        }
    }
}

}  // namespace game
