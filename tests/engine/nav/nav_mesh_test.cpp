/*
 * Checks the navmesh from build to query: that building is repeatable and reports bad levels, that
 * the background job gives the same bytes as a direct build, and that point sampling respects
 * radius, area mask and added data. The last tests sample a grid of cells over a level and compare
 * the resulting capacities with what the coastlines predict. One shared build of the two-island
 * level serves as the reference.
 */
#include "engine/nav/nav_mesh.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "engine/nav/nav_build_job.h"
#include "engine/nav/nav_test_levels.h"

using namespace engine;

namespace {

// The values of hits / 9 * 40, rounded, for 0 to 9 hits: 3 hits give 13.3, so 13, and 4 give 17.8,
// so 18.
const std::set<int> kCapacityTable{0, 4, 9, 13, 18, 22, 27, 31, 36, 40};

const NavMeshData& TwinData() {
    static const NavMeshData data = BuildNavMeshData(navtest::TwoIslands());
    return data;
}

}  // namespace

TEST(NavMeshBuild, SameInputGivesTheSameBytes) {
    NavMeshData again = BuildNavMeshData(navtest::TwoIslands());
    EXPECT_GT(TwinData().polygonCount, 0);
    EXPECT_EQ(again.bytes, TwinData().bytes);
    // The surface sits one cell height above the input.
    EXPECT_NEAR(TwinData().boundsMin.y, 5.0f, 0.3f);
}

TEST(NavMeshBuild, FailsWithASentenceWhenNothingIsWalkable) {
    LevelGround level = navtest::TwoIslands();
    for (auto& p : level.polygons) p.triangles = {0, 0, 1};  // all degenerate
    try {
        BuildNavMeshData(level);
        FAIL() << "built a navmesh from nothing";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("\"twin\""), std::string::npos) << e.what();
    }
}

TEST(NavMeshBuild, JobBuildsOnWorkersLikeADirectBuild) {
    LevelGround other = navtest::TwoIslands();
    other.id = "twin2";
    // Only the outer rings move. The lake at x -128 to -122 still lies inside the shifted shore,
    // -155 to -115, so the level stays buildable but its bytes must differ.
    for (auto& p : other.polygons)
        for (auto& v : p.outer) v.x -= 5;
    NavBuildJob job({navtest::TwoIslands(), other}, {}, 2);
    std::vector<LevelNavBuild> results = job.Wait();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].id, "twin");
    EXPECT_EQ(results[1].id, "twin2");
    EXPECT_EQ(results[0].navMesh.bytes, TwinData().bytes);
    EXPECT_FALSE(results[0].ground.indices.empty());
    EXPECT_NE(results[1].navMesh.bytes, results[0].navMesh.bytes);
    EXPECT_TRUE(job.IsDone());
    EXPECT_FALSE(job.TryTake().has_value());  // handed out once
}

TEST(NavMeshBuild, JobHandsBackTheErrorOfABadLevel) {
    LevelGround bad = navtest::TwoIslands();
    bad.id = "broken";
    for (auto& p : bad.polygons) p.triangles = {0, 0, 1};
    NavBuildJob job({navtest::TwoIslands(), bad});
    try {
        job.Wait();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("\"broken\""), std::string::npos) << e.what();
    }
}

TEST(NavMeshSample, FindsWalkablePointsWithinTheRadiusOnly) {
    NavMesh mesh;
    EXPECT_TRUE(mesh.AddNavMeshData(TwinData()));
    NavMeshHit hit;
    struct Case {
        Vec3 point;
        float radius;
        bool expected;
    } cases[] = {
        {{-140, 5, -140}, 0.3f, true},                                      // inland, 0.2 below the surface
        {{-140, 0, -140}, 0.3f, false},                                     // inland but 5 below
        {{-140, 0, -140}, 6.0f, true},     {{-125, 5, -125}, 0.3f, false},  // in the lake
        {{-109.5f, 5, -130}, 0.3f, false},  // in the sea just off the coast, beside a polygon
        {{-100, 5, -130}, 0.3f, false},     // between the islands
        {{-85, 5, -140}, 0.3f, true},       // east island
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mesh.SamplePosition(c.point, hit, c.radius, NavMesh::kAllAreas), c.expected)
            << c.point.x << "," << c.point.y << "," << c.point.z << " r " << c.radius;
        // hit is reused from case to case, so a miss must clear the flag. A stale hit from the
        // first case would fail the distance check in the second, about 5.2 against 0.2.
        if (hit.hit) {
            EXPECT_LE(hit.distance, c.radius);
            EXPECT_NEAR(Vec3::Distance(hit.position, c.point), hit.distance, 1e-4f);
            EXPECT_EQ(hit.mask, 1);
        }
    }
    EXPECT_FALSE(mesh.SamplePosition({-140, 5, -140}, hit, 0.3f, 2)) << "area 1 does not exist";
}

TEST(NavMeshSample, LooksAtEveryDataAddedUntilAllAreRemoved) {
    LevelGround moved = navtest::TwoIslands();
    for (auto& p : moved.polygons)
        for (auto* ring : {&p.outer})
            for (auto& v : *ring) v.y += 100;  // z + 100
    // Triangles index outer and hole points as one list, so a lake left behind would stretch the
    // frame across 100 units.
    for (auto& h : moved.polygons[0].holes)
        for (auto& v : h) v.y += 100;
    NavMesh mesh;
    NavMeshDataInstance first = mesh.AddNavMeshData(TwinData());
    NavMeshDataInstance second = mesh.AddNavMeshData(BuildNavMeshData(moved));
    EXPECT_NE(first.id, second.id);
    NavMeshHit hit;
    EXPECT_TRUE(mesh.SamplePosition({-140, 5, -140}, hit, 0.3f, NavMesh::kAllAreas));
    EXPECT_TRUE(mesh.SamplePosition({-140, 5, -40}, hit, 0.3f, NavMesh::kAllAreas));
    mesh.RemoveAllNavMeshData();
    EXPECT_FALSE(mesh.SamplePosition({-140, 5, -140}, hit, 0.3f, NavMesh::kAllAreas));
    EXPECT_EQ(mesh.SurfaceCount(), 0);
}

TEST(NavMeshSample, RejectsBytesThatAreNotANavmesh) {
    NavMesh mesh;
    NavMeshData junk;
    junk.id = "junk";
    junk.bytes.assign(200, 7);
    EXPECT_THROW(mesh.AddNavMeshData(junk), std::runtime_error);
    EXPECT_THROW(mesh.AddNavMeshData(NavMeshData{}), std::runtime_error);
}

TEST(GridCapacity, TwinIslandsGiveTableValuesSeaZeroInlandFull) {
    NavMesh mesh;
    mesh.AddNavMeshData(TwinData());
    navtest::Capacities c = navtest::MeasureCapacities(mesh, navtest::TwoIslands());
    EXPECT_EQ(c.cornerX, -150);
    EXPECT_EQ(c.cornerZ, -150);
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j) EXPECT_TRUE(kCapacityTable.count(c.cells[i][j])) << i << "," << j;
    // Samples lie 1, 5 and 9 units into the cell: x and z at -139, -135 and -131, all on land, so
    // 9 hits give 40.
    EXPECT_EQ(c.cells[1][1], 40);   // inland west
    EXPECT_EQ(c.cells[6][1], 40);   // the east island's middle
    // Only (-125, -125) falls in the lake, leaving 8 hits: 8 / 9 * 40 = 35.6, rounded to 36.
    EXPECT_EQ(c.cells[2][2], 36);   // the lake takes the middle sample
    EXPECT_EQ(c.cells[4][1], 0);    // the strait
    EXPECT_EQ(c.cells[10][10], 0);  // open sea
    // The east island's west coast runs through the middle column of cell (5, 0): the land column
    // hits, the sea column misses, the coastline's own column is within a voxel either way.
    EXPECT_GE(c.cells[5][0], 13);
    // The three land samples alone give 13.3, so 13; with the coast column's three as well, six
    // hits give 26.7, so 27.
    EXPECT_LE(c.cells[5][0], 27);
}

TEST(GridCapacity, RealLevelGivesTableValuesSeaZeroInlandFull) {
    for (const char* id : {"fr", "uk"}) {
        auto level = navtest::RealLevel(id);
        // GTEST_SKIP returns from the whole test, so when "fr" is absent "uk" is not tried either.
        if (!level) GTEST_SKIP() << "assets/levels/" << id << ".json is not there yet";
        NavMesh mesh;
        mesh.AddNavMeshData(BuildNavMeshData(*level));
        navtest::Capacities c = navtest::MeasureCapacities(mesh, *level);
        int inland = 0, sea = 0;
        for (int i = 0; i < 20; ++i)
            for (int j = 0; j < 20; ++j) {
                int cap = c.cells[i][j];
                EXPECT_TRUE(kCapacityTable.count(cap)) << id << " " << i << "," << j << ": " << cap;
                float x0 = float(c.cornerX + 10 * i), z0 = float(c.cornerZ + 10 * j);
                // The farthest samples sit 4 wu from the centre on both axes, sqrt(32) = 5.7 wu
                // away, so a margin of 8 at the centre covers all nine.
                Vec2 centre{x0 + 5, z0 + 5};
                if (navtest::DeepInland(*level, centre, 8.0f)) {  // every sample at least 2.3 wu from a coast
                    EXPECT_EQ(cap, 40) << id << " inland cell " << i << "," << j;
                    ++inland;
                }
                // Tests the same nine offsets as the capacity samples. NearLand ignores holes, so
                // a lake counts as land here and its cells are not expected to be 0.
                bool nearLand = false;
                for (float ox : {1.f, 5.f, 9.f})
                    for (float oz : {1.f, 5.f, 9.f})
                        nearLand |= navtest::NearLand(*level, {x0 + ox, z0 + oz}, 1.0f);
                if (!nearLand) {
                    EXPECT_EQ(cap, 0) << id << " sea cell " << i << "," << j;
                    ++sea;
                }
            }
        // Guards against an empty pass: if neither helper ever matched, the loops would check only
        // the table values.
        EXPECT_GT(inland, 10) << id;
        EXPECT_GT(sea, 10) << id;
    }
}
