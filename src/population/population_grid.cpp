/*
 * Tracks which person holds which slot of each grid cell and sends people elsewhere when a cell
 * has no room. SetGridOffset comes first, since capacities are zero until it samples the nav mesh.
 * A registration then runs from position to cell to free slot, and falls back to Migrate for a
 * target. Take and Release change the slot arrays, the per-cell count and the person's record
 * together, and the neighbour searches rely on that count to skip cells.
 */
#include "population/population_grid.h"

#include <cmath>
#include <limits>
#include <span>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/nav/nav_mesh.h"
#include "population/human.h"
#include "population/shuffle_in_place.h"

namespace game {
namespace {

constexpr float kSampleHeight = 5.0f;
constexpr float kSampleRadius = 0.3f;
constexpr int kSampleAreaMask = 1;
// Used on both axes, these give nine sample points per cell.
constexpr int kSampleOffsets[3] = {1, 5, 9};

// The float-to-int conversion of the registration, defined for every input: values beyond the int range
// (and NaN) come out far outside the grid instead of being undefined.
int32_t Truncate(float v) {
    // Written as a negated range test because NaN fails both comparisons and so lands here too.
    // The cast below drops the fraction toward zero, so -0.5 becomes 0.
    if (!(v > -2.0e9f && v < 2.0e9f)) return std::numeric_limits<int32_t>::min() / 2;
    return static_cast<int32_t>(v);
}

}  // namespace

PopulationGrid::PopulationGrid()
    : maxPop_(kCells, 0),
      zombieCount_(kCells, 0),
      used_(kCells, 0),
      population_(kSlots, nullptr),
      reserved_(kSlots, 0) {}

void PopulationGrid::SetGridOffset(int32_t x, int32_t z, const engine::NavMesh& mesh) {
    worldOffset_ = {x, z};
    // Must follow the new offset, which places the sample points.
    ProcessMaxPop(mesh);
}

void PopulationGrid::Clear() {
    std::fill(maxPop_.begin(), maxPop_.end(), 0);
    std::fill(zombieCount_.begin(), zombieCount_.end(), 0);
    std::fill(used_.begin(), used_.end(), 0);
    std::fill(population_.begin(), population_.end(), nullptr);
    std::fill(reserved_.begin(), reserved_.end(), 0);
}

void PopulationGrid::ProcessMaxPop(const engine::NavMesh& mesh) {
    // Empties the slots but not the records of the people in them. Their next registration finds
    // the slot no longer theirs and takes a new one.
    Clear();
    engine::NavMeshHit hit;
    for (int32_t i = 0; i < Consts::WorldX; ++i)
        for (int32_t j = 0; j < Consts::WorldY; ++j) {
            int hits = 0;
            for (int ox : kSampleOffsets)
                for (int oz : kSampleOffsets) {
                    const engine::Vec3 p{static_cast<float>(worldOffset_.x + kCellSize * i + ox), kSampleHeight,
                                         static_cast<float>(worldOffset_.y + kCellSize * j + oz)};
                    if (mesh.SamplePosition(p, hit, kSampleRadius, kSampleAreaMask)) ++hits;
                }
            // The hit count runs from 0 to 9, so the table needs an entry for each of those ten
            // values.
            maxPop_[static_cast<size_t>(CellIndex(i, j))] = kCapacityByHits[static_cast<size_t>(hits)];
        }
}

GridCell PopulationGrid::CellOf(engine::Vec3 position) const {
    return {Truncate(position.x - static_cast<float>(worldOffset_.x)) / kCellSize,
            Truncate(position.z - static_cast<float>(worldOffset_.y)) / kCellSize};
}

// The slot must be free and the person released beforehand: nothing is checked here, and taking a
// held slot would count it twice in used_.
void PopulationGrid::Take(Human& person, int32_t x, int32_t y, int32_t slot) {
    const size_t s = static_cast<size_t>(SlotIndex(x, y, slot));
    population_[s] = &person;
    reserved_[s] = 1;
    ++used_[static_cast<size_t>(CellIndex(x, y))];
    person.rec_->cellX = x;
    person.rec_->cellY = y;
    person.rec_->cellI = slot;
}

void PopulationGrid::Release(Human& person) {
    if (person.rec_->cellX == -1) return;
    const int32_t x = person.rec_->cellX, y = person.rec_->cellY, slot = person.rec_->cellI;
    // Forgotten before the checks below, so a stale slot is dropped from the record even when the
    // grid itself is left alone.
    person.rec_->cellX = -1;
    // A slot recorded before the grid was rebuilt may belong to somebody else by now.
    if (!Inside(x, y) || slot < 0 || slot >= Consts::CellPopulation) return;
    const size_t s = static_cast<size_t>(SlotIndex(x, y, slot));
    if (population_[s] != &person) return;
    population_[s] = nullptr;
    reserved_[s] = 0;
    --used_[static_cast<size_t>(CellIndex(x, y))];
}

Migration PopulationGrid::UpdatePopulation(Human& person) {
    return UpdatePopulation(person, person.transform(), *person.rec_);
}

// Gives the address without reading the slot or checking who holds it.
const void* PopulationGrid::SlotAddress(const PersonRecord& record) const {
    if (!Inside(record.cellX, record.cellY) || record.cellI < 0 || record.cellI >= Consts::CellPopulation)
        return nullptr;
    return &population_[static_cast<size_t>(SlotIndex(record.cellX, record.cellY, record.cellI))];
}

Migration PopulationGrid::UpdatePopulation(Human& person, const engine::Transform& where, PersonRecord& record) {
    const engine::Vec3 pos = where.position();
    // Zero stands for a bound not set yet. The bounds grow before the range test, so people
    // outside the grid widen them too.
    if (PopMaxX == 0 || pos.x > PopMaxX) PopMaxX = pos.x;
    if (PopMinX == 0 || pos.x < PopMinX) PopMinX = pos.x;
    if (PopMaxZ == 0 || pos.z > PopMaxZ) PopMaxZ = pos.z;
    if (PopMinZ == 0 || pos.z < PopMinZ) PopMinZ = pos.z;

    const int32_t ox = Truncate(pos.x - static_cast<float>(worldOffset_.x));
    const int32_t oz = Truncate(pos.z - static_cast<float>(worldOffset_.y));
    // Somebody out of range keeps the slot held so far and gets no target.
    if (ox < kMinOffset || ox > kMaxOffset || oz < kMinOffset || oz > kMaxOffset) return {};
    const int32_t cx = ox / kCellSize, cy = oz / kCellSize;
    const int32_t k = maxPop(cx, cy);

    if (k > 0) {
        // Registered here already: the only slot naming a person is the one it recorded.
        if (record.cellX == cx && record.cellY == cy && record.cellI >= 0 && record.cellI < k &&
            occupant(cx, cy, record.cellI) == &person)
            return {};
        const size_t base = static_cast<size_t>(SlotIndex(cx, cy, 0));
        int32_t freeSlot = -1;
        for (int32_t s = 0; s < k; ++s) {
            if (population_[base + static_cast<size_t>(s)] == &person) return {};
            if (freeSlot < 0 && !reserved_[base + static_cast<size_t>(s)]) freeSlot = s;
        }
        if (freeSlot >= 0) {
            // The old slot goes only once a new one is found, so a full cell costs the person
            // nothing. It must go before Take, which overwrites the record that names it.
            Release(person);
            Take(person, cx, cy, freeSlot);
            return {};
        }
    }
    // Reached when the cell has no capacity or no free slot. Holders of a slot here returned
    // above, so zombies in the cell do not drive them out.
    if (zombieCount(cx, cy) >= 1 || Human::loadFactor >= 2) return Migrate(cx, cy);
    return {};
}

Migration PopulationGrid::Migrate(int32_t x, int32_t y) {
    const int32_t lf = Human::loadFactor;
    engine::Random& random = engine::Random::Shared();
    const GridCell c{x, y};

    // The shuffle changes the shared order that later calls walk too. Above load factor 2 the test
    // stops before drawing a random number.
    if (lf <= 2 && random.Range(0, 8) == 0) ShuffleInPlace(std::span<GridCell>(search1));
    for (GridCell o : search1) {
        const GridCell n = c + o;
        // The target is not reserved, so several people can be sent to the same last free slot.
        if (CellFree(n.x, n.y) && NeighborCheck(n)) return {true, n};
    }
    if (lf <= 2 && random.Range(0, 4) == 0) ShuffleInPlace(std::span<GridCell>(search2));
    for (GridCell o : search2) {
        const GridCell n = c + o;
        if (CellFree(n.x, n.y) && NeighborCheck(n)) return {true, n};
    }
    if (lf <= 2 && random.Range(0, 2) == 0) ShuffleInPlace(std::span<GridCell>(search3));
    // Only under heavy load is the widest ring tried, and without asking for occupied neighbours.
    if (lf >= 3)
        for (GridCell o : search3) {
            const GridCell n = c + o;
            if (CellFree(n.x, n.y)) return {true, n};
        }
    // The last resort is a random cell whose capacity is not tested, so callers cannot count on
    // room there.
    const int32_t r1 = random.Range(0, Consts::WorldX);
    const int32_t r2 = random.Range(0, Consts::WorldY);
    return {true, {r1, r2}};
}

// Every reserved slot lies below its cell's capacity, so a count per cell answers both tests.
bool PopulationGrid::CellFree(int32_t x, int32_t y) const {
    if (!Inside(x, y)) return false;
    const size_t i = static_cast<size_t>(CellIndex(x, y));
    // With capacity 3, two taken slots leave the cell free and three do not; capacity 0 is never
    // free.
    return used_[i] < maxPop_[i];
}

bool PopulationGrid::CellNotEmpty(int32_t x, int32_t y) const {
    return Inside(x, y) && used_[static_cast<size_t>(CellIndex(x, y))] > 0;
}

bool PopulationGrid::NeighborCheck(GridCell n) const {
    // Under lighter load a target needs somebody in a cell around it, which keeps migrants near
    // others.
    if (Human::loadFactor > 2) return true;
    for (GridCell o : search1)
        if (CellNotEmpty(n.x + o.x, n.y + o.y)) return true;
    return false;
}

bool PopulationGrid::CheckNearbyPopulation(engine::Vec3 position) const {
    const GridCell c = CellOf(position);
    if (CellNotEmpty(c.x, c.y)) return true;
    for (GridCell o : search1)
        if (CellNotEmpty(c.x + o.x, c.y + o.y)) return true;
    for (GridCell o : search2)
        if (CellNotEmpty(c.x + o.x, c.y + o.y)) return true;
    return false;
}

// The cell must lie inside the grid, which the caller has tested. Returns the first match in slot
// order, not the nearest; a person exactly at maxDistance does not count, and an empty filter
// accepts everybody.
Human* PopulationGrid::ScanCell(GridCell c, engine::Vec3 position, float maxDistance, HumanFilter valid) const {
    const size_t base = static_cast<size_t>(SlotIndex(c.x, c.y, 0));
    for (size_t s = 0; s < static_cast<size_t>(Consts::CellPopulation); ++s) {
        if (!reserved_[base + s]) continue;
        Human* h = population_[base + s];
        if (!h) continue;
        if (valid && !valid(*h)) continue;
        if (engine::Vec3::Distance(position, h->transform().position()) < maxDistance) return h;
    }
    return nullptr;
}

Human* PopulationGrid::GetRandomNearbyHuman(engine::Vec3 position, float maxDistance, HumanFilter valid) {
    const GridCell c = CellOf(position);
    // Room for the centre and twelve neighbours, so no ring may be longer than 12.
    GridCell cells[1 + 12];
    auto pass = [&](std::span<const GridCell> ring) -> Human* {
        // The centre joins every pass and is shuffled with the ring, so people in the same cell
        // get no preference. Working on a copy leaves the order Migrate uses unchanged.
        cells[0] = c;
        for (size_t k = 0; k < ring.size(); ++k) cells[1 + k] = c + ring[k];
        std::span<GridCell> set(cells, 1 + ring.size());
        ShuffleInPlace(set);
        for (GridCell n : set)
            if (CellNotEmpty(n.x, n.y))
                if (Human* h = ScanCell(n, position, maxDistance, valid)) return h;
        return nullptr;
    };
    if (Human* h = pass(search1)) return h;
    if (Human* h = pass(search2)) return h;
    return pass(search3);
}

void PopulationGrid::AdjustZombieCount(int32_t delta, engine::Vec3 position) {
    const int32_t ox = Truncate(position.x - static_cast<float>(worldOffset_.x));
    const int32_t oz = Truncate(position.z - static_cast<float>(worldOffset_.y));
    if (ox < kMinOffset || ox > kMaxOffset || oz < kMinOffset || oz > kMaxOffset) return;
    // Nothing ties a decrement to its increment: +1 in one cell and -1 in another leave 1 and -1,
    // so both must be given positions in the same cell.
    zombieCount_[static_cast<size_t>(CellIndex(ox / kCellSize, oz / kCellSize))] += delta;
}

void PopulationGrid::ResetCameraArea() {
    // Back to the unset mark, so the next registration sets all four bounds from its own position.
    PopMinX = PopMaxX = PopMinZ = PopMaxZ = 0;
}

// Counts taken and free slots alike, and gives 0 until the mesh has been sampled.
int32_t PopulationGrid::TotalCapacity() const {
    int32_t total = 0;
    for (int32_t c : maxPop_) total += c;
    return total;
}

}  // namespace game
