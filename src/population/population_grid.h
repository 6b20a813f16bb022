#pragma once
// The population grid over the current map area: 20 x 20 cells of 10 x 10 world units, each with a
// capacity measured on the navmesh (0 to 40) and a fixed block of 40 slots. People register in the cell
// they stand in and migrate when it is full, which spreads the population over the land as it grows; the
// same data answers who or whether anybody is near a point, and counts zombies per cell.
//
// The arrays have fixed sizes and are allocated once; registration, the neighbour searches and the
// spatial queries allocate nothing. A slot's occupant is a raw pointer: a person frees its slot when it
// dies and when its component is destroyed, so no slot outlives its occupant.

#include <array>
#include <cstdint>
#include <vector>

#include "economy/consts.h"
#include "engine/core/math.h"
#include "population/function_ref.h"

namespace engine {
class NavMesh;
class Transform;
}

namespace game {

class Human;
struct PersonRecord;

/// A cell of the grid: x counts cells along world x, y along world z.
struct GridCell {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const GridCell&) const = default;
    GridCell operator+(GridCell o) const { return {x + o.x, y + o.y}; }
};

/// The answer of a registration: whether the person should move on, and to which cell.
struct Migration {
    bool migrate = false;
    GridCell target;
};

/// A predicate over people for GetRandomNearbyHuman (non-owning; empty accepts everybody).
using HumanFilter = FunctionRef<bool(Human&)>;

/// The grid's data and queries; one instance, reached through Human::Grid().
class PopulationGrid {
public:
    static constexpr int32_t kCells = Consts::WorldX * Consts::WorldY;
    static constexpr int32_t kSlots = kCells * Consts::CellPopulation;
    /// [Units: wu] Side of a cell.
    static constexpr int32_t kCellSize = 10;
    /// Capacity of a cell by how many of its 9 samples found walkable ground: round(hits / 9 * 40).
    static constexpr std::array<int32_t, 10> kCapacityByHits{0, 4, 9, 13, 18, 22, 27, 31, 36, 40};
    /// Integer offsets from the grid corner that registration accepts, on each axis.
    static constexpr int32_t kMinOffset = -9;
    static constexpr int32_t kMaxOffset = 199;

    PopulationGrid();

    /// Moves the grid's corner to world (x, z) and rebuilds the grid on `mesh`: all slots freed, zombie
    /// counts zeroed, capacities measured again. Called when a map area starts.
    void SetGridOffset(int32_t x, int32_t z, const engine::NavMesh& mesh);
    /// Measures every cell's capacity: 9 samples at height 5 (x and z offsets 1, 5, 9 inside the cell),
    /// each a hit when walkable ground of area mask 1 lies within 0.3.
    void ProcessMaxPop(const engine::NavMesh& mesh);

    /// Registers `person` in the cell it stands in; asks for a migration when that cell has no room and
    /// the population is large enough (or a zombie is counted there). A person outside the grid's range
    /// neither registers nor migrates; one in a full cell keeps whatever slot it held.
    Migration UpdatePopulation(Human& person);
    /// The same, from the parts of the person the people pass already holds: where its object stands
    /// and its record (its slot).
    Migration UpdatePopulation(Human& person, const engine::Transform& where, PersonRecord& record);
    /// Where the slot a registration will look at first lives, so that the pass can ask for it ahead.
    const void* SlotAddress(const PersonRecord& record) const;
    /// Where a person in cell (x, y) should go: a free orthogonal, then diagonal neighbour (next to people
    /// while the population is small), then one two cells away, else any cell at random.
    Migration Migrate(int32_t x, int32_t y);
    /// Inside the grid and one of the cell's first capacity slots is not reserved.
    bool CellFree(int32_t x, int32_t y) const;
    /// Inside the grid and one of the cell's first capacity slots is reserved.
    bool CellNotEmpty(int32_t x, int32_t y) const;
    /// True when the population is large, else when an orthogonal neighbour of `n` holds somebody.
    bool NeighborCheck(GridCell n) const;

    /// Anybody registered in the position's cell or the eight around it.
    bool CheckNearbyPopulation(engine::Vec3 position) const;
    /// A registered person closer than `maxDistance` to `position` that `valid` accepts, searched in
    /// three passes over reshuffled cell sets around the position (its cell and the orthogonal ones, its
    /// cell and the diagonal ones, its cell and the ring two cells away); null when none.
    Human* GetRandomNearbyHuman(engine::Vec3 position, float maxDistance, HumanFilter valid = {});
    /// Adds `delta` zombies to the position's cell (when the position is in the grid's range).
    void AdjustZombieCount(int32_t delta, engine::Vec3 position);

    /// Frees the slot `person` holds, if it holds one (and only if the slot still names it).
    void Release(Human& person);
    /// Clears the bounding box of registered positions.
    void ResetCameraArea();

    /// The cell of a world position: truncated offset from the corner, then truncated division by 10
    /// (offsets -9 to 9 land in cell 0). No range test.
    GridCell CellOf(engine::Vec3 position) const;
    static bool Inside(int32_t x, int32_t y) {
        return x >= 0 && x < Consts::WorldX && y >= 0 && y < Consts::WorldY;
    }
    static int32_t CellIndex(int32_t x, int32_t y) { return x * Consts::WorldY + y; }
    static int32_t SlotIndex(int32_t x, int32_t y, int32_t slot) {
        return x * Consts::Row + y * Consts::CellPopulation + slot;
    }

    /// World position of the grid's corner (x, z).
    GridCell worldOffset() const { return worldOffset_; }
    int32_t maxPop(int32_t x, int32_t y) const { return maxPop_[static_cast<size_t>(CellIndex(x, y))]; }
    int32_t zombieCount(int32_t x, int32_t y) const {
        return zombieCount_[static_cast<size_t>(CellIndex(x, y))];
    }
    Human* occupant(int32_t x, int32_t y, int32_t slot) const {
        return population_[static_cast<size_t>(SlotIndex(x, y, slot))];
    }
    bool reserved(int32_t x, int32_t y, int32_t slot) const {
        return reserved_[static_cast<size_t>(SlotIndex(x, y, slot))] != 0;
    }
    /// Sum of all capacities.
    int32_t TotalCapacity() const;

    /// Bounding box of the positions reported by registering people; 0 means unset.
    float PopMinX = 0, PopMaxX = 0, PopMinZ = 0, PopMaxZ = 0;

    /// The neighbour offsets; Migrate reshuffles them in place, so their order drifts during play.
    std::array<GridCell, 4> search1{{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}};
    std::array<GridCell, 4> search2{{{1, 1}, {1, -1}, {-1, 1}, {-1, -1}}};
    std::array<GridCell, 12> search3{{{1, 2},
                                      {0, 2},
                                      {-1, 2},
                                      {1, -2},
                                      {0, -2},
                                      {-1, -2},
                                      {2, 1},
                                      {2, 0},
                                      {2, -1},
                                      {-2, 1},
                                      {-2, 0},
                                      {-2, -1}}};

private:
    void Clear();
    void Take(Human& person, int32_t x, int32_t y, int32_t slot);
    Human* ScanCell(GridCell c, engine::Vec3 position, float maxDistance, HumanFilter valid) const;

    GridCell worldOffset_;
    std::vector<int32_t> maxPop_;
    std::vector<int32_t> zombieCount_;
    std::vector<int32_t> used_;  // reserved slots per cell
    std::vector<Human*> population_;
    std::vector<uint8_t> reserved_;
};

}  // namespace game
