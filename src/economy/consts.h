#pragma once
// Fixed sizes of the population grid.

#include <cstdint>

namespace game {

/// The population grid's dimensions: WorldX by WorldY cells of CellPopulation people each; Row is the
/// number of people in one row of cells (WorldX * CellPopulation).
struct Consts {
    static constexpr int32_t WorldX = 20;
    static constexpr int32_t WorldY = 20;
    static constexpr int32_t CellPopulation = 40;
    static constexpr int32_t Row = 800;
    static_assert(Row == WorldX * CellPopulation);
};

}  // namespace game
