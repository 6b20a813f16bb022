/*
 * Checks the path from an outline text to the two meshes built from it. Parsing turns JSON into a
 * LevelGround, with errors that name the file and the fault; from a LevelGround come a flat-shaded
 * mesh with top and walls, and an input mesh for navigation that holds only up-facing triangles.
 * The geometry tests start from one shared level with two polygons and a lake, so their triangle
 * counts can be compared.
 */
#include "engine/nav/ground_mesh.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/nav/nav_test_levels.h"

using namespace engine;

namespace {

// Here t is the place of the first corner in indices, not the triangle's number. The result is not
// normalised; its direction follows the winding, and it is zero for a triangle without area.
Vec3 FaceNormal(const GroundMesh& m, size_t t) {
    Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    return Vec3::Cross(b - a, c - a);
}

}  // namespace

TEST(LevelGroundParse, ReadsTheOutlineFormat) {
    const char* text = R"({"id":"xx","name":"Test","bounds":{"minX":-20,"minZ":-20,"maxX":-10,"maxZ":-10},
        "polygons":[{"outer":[[-20,-20],[-10,-20],[-10,-10]],"holes":[],"triangles":[0,1,2]}],"borders":[]})";
    LevelGround g = ParseLevelGround(text, "xx.json");
    EXPECT_EQ(g.id, "xx");
    EXPECT_EQ(g.name, "Test");
    EXPECT_FLOAT_EQ(g.minX, -20);
    ASSERT_EQ(g.polygons.size(), 1u);
    // Outline points are x and z pairs, so the z of -20 lands in the y of a Vec2.
    EXPECT_EQ(g.polygons[0].outer[1], (Vec2{-10, -20}));
    EXPECT_EQ(g.polygons[0].triangles, (std::vector<uint32_t>{0, 1, 2}));
}

TEST(LevelGroundParse, BadInputNamesTheFileAndTheFault) {
    // Ends right after the polygons key, so each row that uses it supplies the array and the
    // closing brace.
    const std::string head =
        R"({"id":"xx","bounds":{"minX":-20,"minZ":-20,"maxX":-10,"maxZ":-10},"polygons":)";
    struct Case {
        std::string text, expected;
    } cases[] = {
        {"{", "not valid JSON"},
        {"[]", "not a JSON object"},
        {R"({"bounds":{}})", "has no \"id\""},
        {head + "[]}", "no land polygons"},
        {head + R"([{"outer":[[-20,-20],[-10,-20]],"triangles":[0,1,0]}]})", "fewer than 3 points"},
        {head + R"([{"outer":[[-20,-20],[-10,-20],[-10,"a"]],"triangles":[0,1,2]}]})", "not a number"},
        {head + R"([{"outer":[[-20,-20],[-10,-20],[-10,-10]],"triangles":[0,1]}]})", "multiple of 3"},
        {head + R"([{"outer":[[-20,-20],[-10,-20],[-10,-10]],"triangles":[0,1,3]}]})", "point 3 of only 3"},
        {head + R"([{"outer":[[-20,-20],[-10,-20],[-10,-10]],"triangles":[0,-1,2]}]})",
         "non-negative integer"},
    };
    for (const Case& c : cases) {
        try {
            ParseLevelGround(c.text, "bad.json");
            // ADD_FAILURE lets the loop go on to the other rows, where FAIL would leave the test
            // at the first one.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            std::string what = e.what();
            // The message must carry both the file name that was passed in and the fault itself.
            EXPECT_NE(what.find("bad.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.expected), std::string::npos) << what << " (wanted: " << c.expected << ")";
        }
    }
}

TEST(GroundMesh, TopFacesUpAndWallsFaceAwayFromTheLand) {
    LevelGround level = navtest::TwoIslands();
    GroundMesh m = BuildGroundMesh(level, 5, 4);
    ASSERT_EQ(m.positions.size(), m.normals.size());
    ASSERT_EQ(m.indices.size() % 3, 0u);

    size_t top = 0, wall = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        Vec3 face = FaceNormal(m, t);
        Vec3 n = m.normals[m.indices[t]];
        // Flat shading: the three corners share the face's normal, and the winding agrees with it.
        EXPECT_EQ(m.normals[m.indices[t + 1]], n);
        EXPECT_EQ(m.normals[m.indices[t + 2]], n);
        // Strictly greater than 0, so a triangle without area fails as well as one wound the wrong
        // way.
        EXPECT_GT(Vec3::Dot(face, n), 0) << "triangle " << t / 3 << " is wound against its normal";
        // Anything that does not point exactly up counts as a wall and must then be level, with
        // n.y at 0; a sloping face would fail.
        if (n == Vec3::Up()) {
            ++top;
            for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(m.positions[m.indices[t + k]].y, 5);
        } else {
            ++wall;
            EXPECT_FLOAT_EQ(n.y, 0);
            // Land lies on the far side of the normal: step from the wall's middle back along it.
            Vec3 mid =
                (m.positions[m.indices[t]] + m.positions[m.indices[t + 1]] + m.positions[m.indices[t + 2]]) /
                3;
            // Half a unit back along the normal must be land and half a unit forward must not be.
            // This also holds at the lake, whose walls face the water inside the ring.
            Vec2 inside{mid.x - n.x * 0.5f, mid.z - n.z * 0.5f};
            Vec2 outside{mid.x + n.x * 0.5f, mid.z + n.z * 0.5f};
            EXPECT_TRUE(navtest::DeepInland(level, inside, 0.1f)) << inside.x << "," << inside.y;
            EXPECT_FALSE(navtest::DeepInland(level, outside, 0.0f)) << outside.x << "," << outside.y;
        }
    }
    EXPECT_EQ(top, 10u);        // 8 of the frame + 2 of the square
    EXPECT_EQ(wall, 2u * 12u);  // two triangles per ring edge: 4 outer + 4 lake + 4 outer
}

TEST(GroundMesh, NavInputFacesUpWhateverTheFileWinding) {
    LevelGround level = navtest::TwoIslands();
    // Reverse every triangle of one polygon and add a degenerate one: up-facing triangles only remain.
    auto& tris = level.polygons[1].triangles;
    // Swapping the last two corners reverses a triangle: (0, 1, 2) becomes (0, 2, 1).
    for (size_t t = 0; t < tris.size(); t += 3) std::swap(tris[t + 1], tris[t + 2]);
    // Corner 0 appears twice, so this triangle has no area and no side that could face up.
    tris.insert(tris.end(), {0, 0, 1});
    NavInputMesh in = BuildNavInputMesh(level, 5);
    // Still the 10 top triangles of this level: the reversed ones were turned over, not dropped,
    // and the degenerate one is gone.
    EXPECT_EQ(in.TriangleCount(), 10);
    for (int t = 0; t < in.TriangleCount(); ++t) {
        auto v = [&](int k) {
            int i = in.triangles[static_cast<size_t>(t * 3 + k)];
            // Vertices are a flat list of x, y, z, so vertex 2 has its x at index 6 and its z at
            // index 8.
            return Vec2{in.vertices[static_cast<size_t>(i * 3)], in.vertices[static_cast<size_t>(i * 3 + 2)]};
        };
        EXPECT_GT(UpFacingArea2(v(0), v(1), v(2)), 0) << "triangle " << t;
    }
    EXPECT_FLOAT_EQ(in.boundsMin.x, -150);
    EXPECT_FLOAT_EQ(in.boundsMax.x, -75);
    // The lower bound in y is the ground height passed in, as the land is flat.
    EXPECT_FLOAT_EQ(in.boundsMin.y, 5);
}
