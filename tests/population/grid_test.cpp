// The population grid: capacities measured on the navmesh, registration and its range, full and empty
// cells, where migrations go, the spatial queries, and re-creating the saved population.

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "engine/core/log.h"
#include "population/human.h"
#include "population/population_fixture.h"
#include "support/alloc_counter.h"

namespace game::testing {
namespace {

using engine::Vec3;

// Checks how positions turn into cells, how cells fill up and refuse people, and how migration,
// nearby searches and reloading use that occupancy. Tests place people by hand, call
// UpdatePopulation themselves instead of stepping frames, then read the person's cell and slot or
// the grid's own records. `grid` refers to the same object that the static Human functions work
// on, so an offset or zombie count set through Human shows up in it. Making a person recomputes
// Human::loadFactor, so a test that needs a certain load factor sets it after its last person has
// been made.
class GridTest : public PopulationTest {
protected:
    PopulationGrid& grid = Human::Grid();

    /// A person standing at `position` (its object placed by hand; standing agents are not synced).
    Human* StandingAt(Vec3 position, Sex sex = Sex::Male) {
        Human* h = FirstPerson(position, sex);
        h->transform().SetPosition(position);
        return h;
    }
    /// A person registered in cell (x, y) of a grid at the origin.
    Human* RegisteredIn(int32_t x, int32_t y, Sex sex = Sex::Male) {
        // The middle of the cell, in ten-unit cells: (5, 7) gives x 55, z 75. The grid's y runs
        // along world z, and the sum holds only while the grid offset is 0.
        Human* h = StandingAt({x * 10.0f + 5, 5.2f, y * 10.0f + 5}, sex);
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions returning void.
        EXPECT_FALSE(grid.UpdatePopulation(*h).migrate);
        EXPECT_EQ(h->cellX(), x);
        return h;
    }
};

TEST_F(GridTest, CapacityFollowsTheWalkableShareOfTheNineSamples) {
    EXPECT_EQ(grid.maxPop(0, 0), 40);
    EXPECT_EQ(grid.maxPop(9, 9), 40);
    EXPECT_EQ(grid.maxPop(10, 4), 0);
    EXPECT_EQ(grid.maxPop(19, 19), 0);
    EXPECT_EQ(grid.TotalCapacity(), 100 * 40);

    // Shifted by 4: the first column has 6 of 9 samples on land, the eleventh 3 of 9.
    Human::SetGridOffset(-4, 0);
    // 40 x 6 / 9 = 26.7 and 40 x 3 / 9 = 13.3, so the share is rounded to the nearest whole
    // person: 27 and 13.
    EXPECT_EQ(grid.maxPop(0, 5), 27);
    EXPECT_EQ(grid.maxPop(10, 5), 13);
    EXPECT_EQ(grid.maxPop(11, 5), 0);
}

TEST_F(GridTest, OffsetsFromMinusNineMapToTheFirstCellAndMinusTenIsOutside) {
    Human::SetGridOffset(11, 0);
    Human* inside = StandingAt({1.6f, 5.2f, 55});   // offset -9.4
    Human* outside = StandingAt({1.0f, 5.2f, 55});  // offset -10
    // At this load factor a cell without room asks for a migration, so the `false` for `outside`
    // below shows that a position off the grid is not treated like a full cell.
    Human::loadFactor = 2;
    EXPECT_FALSE(grid.UpdatePopulation(*inside).migrate);
    EXPECT_EQ(inside->cellX(), 0);
    EXPECT_EQ(inside->cellY(), 5);
    EXPECT_FALSE(grid.UpdatePopulation(*outside).migrate);
    EXPECT_EQ(outside->cellX(), -1);

    // Division by ten that drops the fraction sends -9 / 10 to 0, whereas -10 / 10 is exactly -1.
    // Column 0 therefore also takes in the strip just before the grid's edge.
    EXPECT_EQ(grid.CellOf({1.0f, 0, 55}), (GridCell{-1, 5}));
    EXPECT_EQ(grid.CellOf({2.0f, 0, 55}), (GridCell{0, 5}));
}

TEST_F(GridTest, AFullCellKeepsTheNewcomersOldSlotUntilTheLoadFactorOrAZombieMovesItOn) {
    Human::SetGridOffset(-4, 0);  // cell (10, 5) holds 13
    for (int i = 0; i < 13; ++i) {
        // With the offset of -4, x from 97.0 to 99.4 becomes 101.0 to 103.4, which is column 10,
        // and still lies on land, which ends at 100.
        Human* h = StandingAt({97.0f + 0.2f * static_cast<float>(i), 5.2f, 55});
        ASSERT_FALSE(grid.UpdatePopulation(*h).migrate);
        ASSERT_EQ(h->cellX(), 10);
    }
    Human* late = StandingAt({90, 5.2f, 55});
    ASSERT_FALSE(grid.UpdatePopulation(*late).migrate);
    ASSERT_EQ(late->cellX(), 9);
    const int32_t slot = late->cellI();
    // 99.5 + 4 = 103.5 puts the latecomer in the full column 10 while its slot is still in column
    // 9.
    late->transform().SetPosition({99.5f, 5.2f, 55});

    Human::loadFactor = 1;
    EXPECT_FALSE(grid.UpdatePopulation(*late).migrate);
    EXPECT_EQ(late->cellX(), 9);
    EXPECT_EQ(grid.occupant(9, 5, slot), late);

    // The load factor is still 1 here, so the zombie alone turns the answer to `migrate`.
    Human::AdjustZombieCount(1, {99.5f, 0, 55});
    EXPECT_EQ(grid.zombieCount(10, 5), 1);
    EXPECT_TRUE(grid.UpdatePopulation(*late).migrate);
    // Taken away again so that the next answer can only come from the load factor.
    Human::AdjustZombieCount(-1, {99.5f, 0, 55});

    Human::loadFactor = 2;
    EXPECT_TRUE(grid.UpdatePopulation(*late).migrate);
    EXPECT_EQ(late->cellX(), 9);  // still its old slot
}

TEST_F(GridTest, NobodyRegistersInACellWithoutGround) {
    Human* h = StandingAt({105, 5.2f, 55});
    Human::loadFactor = 1;
    EXPECT_FALSE(grid.UpdatePopulation(*h).migrate);
    EXPECT_EQ(h->cellX(), -1);
    Human::loadFactor = 2;
    EXPECT_TRUE(grid.UpdatePopulation(*h).migrate);
    EXPECT_EQ(h->cellX(), -1);
}

TEST_F(GridTest, ASmallPopulationMigratesOnlyNextToPeopleAndALargeOneToAnyFreeNeighbour) {
    RegisteredIn(5, 7);
    Human::loadFactor = 1;
    // Repeated because the target is drawn at random; a single draw could hit (5, 6) by luck. Of
    // the four orthogonal neighbours only (5, 6) touches the person's cell (5, 7).
    for (int i = 0; i < 20; ++i) {
        const Migration m = grid.Migrate(5, 5);
        EXPECT_TRUE(m.migrate);
        EXPECT_EQ(m.target, (GridCell{5, 6}));
    }
    Human::loadFactor = 3;
    std::set<std::pair<int, int>> orthogonal{{5, 6}, {6, 5}, {5, 4}, {4, 5}};
    const Migration m = grid.Migrate(5, 5);
    EXPECT_TRUE(orthogonal.count({m.target.x, m.target.y})) << m.target.x << "," << m.target.y;

    // Nobody near at a low load: a random cell anywhere.
    Human::loadFactor = 1;
    // (15, 15) lies in the sea, far from the one registered person, so just the range of the
    // target can be checked.
    const Migration far = grid.Migrate(15, 15);
    EXPECT_TRUE(far.migrate);
    EXPECT_TRUE(PopulationGrid::Inside(far.target.x, far.target.y));
}

TEST_F(GridTest, UpToLoadFactorTwoAMigrationGoesOnlyToACellNextToPeople) {
    RegisteredIn(5, 7);
    struct Case {
        int32_t loadFactor;
        GridCell cell;
        bool passes;
    };
    const Case cases[] = {
        {1, {5, 6}, true}, {1, {5, 3}, false}, {2, {5, 6}, true}, {2, {5, 3}, false}, {3, {5, 3}, true},
    };
    for (const Case& c : cases) {
        Human::loadFactor = c.loadFactor;
        EXPECT_EQ(grid.NeighborCheck(c.cell), c.passes)
            << "load factor " << c.loadFactor << ", cell " << c.cell.x << "," << c.cell.y;
    }
    // From the shore cell (5, 9) at load factor 2 only (5, 8), next to the registered person, is a target,
    // though (6, 9) is free too.
    Human::loadFactor = 2;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(grid.Migrate(5, 9).target, (GridCell{5, 8}));
}

TEST_F(GridTest, NearbyQueriesLookAtTheCellAndItsNeighbours) {
    Human* h = RegisteredIn(5, 5, Sex::Female);
    EXPECT_TRUE(Human::CheckNearbyPopulation({65, 0, 65}));   // diagonal
    EXPECT_TRUE(Human::CheckNearbyPopulation({55, 0, 45}));   // orthogonal
    EXPECT_FALSE(Human::CheckNearbyPopulation({75, 0, 55}));  // two cells away

    EXPECT_EQ(Human::GetRandomNearbyHuman({56, 5.2f, 56}, 3.0f), h);
    // The person stands at (55, 55), about 1.41 from the search point: inside a radius of 3,
    // outside 0.5. Being in a searched cell is not enough.
    EXPECT_EQ(Human::GetRandomNearbyHuman({56, 5.2f, 56}, 0.5f), nullptr);
    EXPECT_EQ(
        Human::GetRandomNearbyHuman({56, 5.2f, 56}, 3.0f, [](Human& x) { return x.sex() == Sex::Male; }),
        nullptr);
}

TEST_F(GridTest, ARandomNearbySearchThatRejectsEverybodyVisitsTwentyOneCellsWithoutAllocating) {
    // One person in each cell of a 7 x 7 block, which covers all cells within three steps of (5,
    // 5). No visited cell is empty, so each one shows up through its occupant.
    for (int x = 2; x <= 8; ++x)
        for (int y = 2; y <= 8; ++y) RegisteredIn(x, y);
    std::set<std::pair<int, int>> seen;
    int asked = 0;
    auto reject = [&](Human& h) {
        ++asked;
        seen.insert({h.cellX(), h.cellY()});
        return false;
    };
    EXPECT_EQ(Human::GetRandomNearbyHuman({55, 5.2f, 55}, 1000.0f, reject), nullptr);
    EXPECT_EQ(seen.size(), 21u);
    // Three passes ask 23 times; the centre accounts for three of those, which leaves 23 - 2 = 21
    // different cells.
    EXPECT_EQ(asked, 5 + 5 + 13);  // the centre is asked in every pass
    for (auto [x, y] : seen) EXPECT_LE(std::abs(x - 5) + std::abs(y - 5), 3) << x << "," << y;

    size_t allocations;
    {
        // Counts only inside this scope, with a predicate that stores nothing: `reject` inserts
        // into a set, whose own allocations would be counted too.
        AllocationCounter counter;
        for (int i = 0; i < 100; ++i)
            Human::GetRandomNearbyHuman({55, 5.2f, 55}, 1000.0f, [](Human&) { return false; });
        allocations = counter.Allocations();
    }
    EXPECT_EQ(allocations, 0u);
}

TEST_F(GridTest, RegistrationWidensTheCameraAreaUntilItIsReset) {
    RegisteredIn(2, 3);
    RegisteredIn(6, 1);
    // The two people stand at (25, 35) and (65, 15) in x and z, so each limit is taken separately
    // and the area is their bounding box.
    EXPECT_FLOAT_EQ(grid.PopMinX, 25);
    EXPECT_FLOAT_EQ(grid.PopMaxX, 65);
    EXPECT_FLOAT_EQ(grid.PopMinZ, 15);
    EXPECT_FLOAT_EQ(grid.PopMaxZ, 35);
    Human::ResetCameraArea();
    EXPECT_EQ(grid.PopMinX, 0);
    EXPECT_EQ(grid.PopMaxZ, 0);
}

TEST_F(GridTest, TheSavedPopulationComesBackAsCouplesSharingCells) {
    // The reload makes one person fewer than each counter holds, whatever the founder's sex: 5 and
    // 3 give four men and two women beside him.
    SetCounters(5, 3);
    Human* first = FirstPerson({45, 0, 45}, Sex::Male);
    EXPECT_TRUE(Human::populationLoaded);
    EXPECT_FALSE(Human::dontLogSpawn);
    std::vector<Human*> men, women;
    for (Human* h : People()) {
        if (h == first) continue;
        EXPECT_EQ(h->age(), 18);
        (h->sex() == Sex::Male ? men : women).push_back(h);
    }
    ASSERT_EQ(men.size(), 4u);
    ASSERT_EQ(women.size(), 2u);
    // Relies on People() listing both sexes in matching order, so that equal indices are a couple.
    // The two men left over have no partner to compare with.
    for (size_t i = 0; i < women.size(); ++i)
        EXPECT_EQ(grid.CellOf(men[i]->transform().position()), grid.CellOf(women[i]->transform().position()));
    // Re-created people are not births.
    EXPECT_EQ(gameplay->MalePopulation().Value(), 5);
    EXPECT_EQ(gameplay->FemalePopulation().Value(), 3);
    EXPECT_EQ(Human::BabiesPerSecond().Read(), 0);
    // Every cell drawn lies near the founder at progress 0.
    for (Human* h : People()) {
        const GridCell c = grid.CellOf(h->transform().position());
        // The founder at (45, 45) stands in cell (4, 4), hence the subtraction: the weight takes
        // distances from the founder's cell.
        EXPECT_GT(Human::ReloadWeight(0, c.x - 4, c.y - 4), 0) << c.x << "," << c.y;
    }
}

TEST_F(GridTest, OneSavedManAndThreeWomenComeBackAsTwoWomen) {
    SetCounters(1, 3);
    FirstPerson({45, 0, 45}, Sex::Female);
    int men = 0, women = 0;
    for (Human* h : People()) (h->sex() == Sex::Male ? men : women)++;
    EXPECT_EQ(men, 0);
    EXPECT_EQ(women, 3);  // the founder and two re-created women
}

TEST_F(GridTest, TheSpreadGrowsWithProgressAndFarCellsWeighNothing) {
    struct Case {
        float progress;
        int32_t spread;
    };
    for (Case c : {Case{0, 0}, Case{0.45f, 0}, Case{0.5f, 1}, Case{0.6f, 1}, Case{0.61f, 3}, Case{0.75f, 3},
                   Case{0.76f, 7}, Case{1, 7}})
        EXPECT_EQ(Human::ReloadSpread(c.progress), c.spread) << c.progress;
    // With the factors used below, 4 minus the distance on each axis, this would be 4 x 4 - 3 =
    // 13; the expected 10 is the upper limit.
    EXPECT_EQ(Human::ReloadWeight(0, 0, 0), 10);
    EXPECT_EQ(Human::ReloadWeight(0, 1, 2), 3);  // 3 x 2 - 3
    EXPECT_EQ(Human::ReloadWeight(0, 2, 3), 0);  // 2 x 1 - 3
    // Both factors would be negative here and their product positive, so a far cell must be ruled
    // out before multiplying.
    EXPECT_EQ(Human::ReloadWeight(0, 12, 12), 0);
    EXPECT_EQ(Human::ReloadWeight(7, 5, 5), 10);
}

TEST_F(GridTest, ReloadFallsBackToScatterAndFailsWhenTheAreaHasNoRoom) {
    SetCounters(3, 3);
    // Marks the reload as done, so making the founder does not start one and the calls below are
    // the only ones.
    Human::populationLoaded = true;
    Human* founder = FirstPerson({45, 0, 45}, Sex::Male);
    {
        engine::LogCapture log;
        founder->ReloadSpawning({-1000, 0, -1000});
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "fallback to scatter"));
    }
    EXPECT_EQ(People().size(), 1u + 2 + 2);

    // Measures the capacities again far from the land, leaving no cell that even the scatter could
    // use.
    Human::Grid().SetGridOffset(-600, -600, navigation.navMesh());
    try {
        founder->ReloadSpawning({45, 0, 45});
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "no spawn positions found!");
    }
    // The flag must be cleared on the way out through the exception too: while it is set, births
    // are not counted.
    EXPECT_FALSE(Human::dontLogSpawn);
}

}  // namespace
}  // namespace game::testing
