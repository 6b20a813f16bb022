#pragma once
// Levels for the navigation tests: a synthetic two-island outline and the committed real levels.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/nav/level_ground.h"
#include "engine/nav/nav_mesh.h"

namespace navtest {

using engine::GroundPolygon;
using engine::LevelGround;
using engine::Vec2;

// A 40 x 40 island with a 6 x 6 lake, and a 20 x 20 island 15 units east of it across the sea.
// Rings are given in both windings and triangles in mixed winding: the builders must not care.
inline LevelGround TwoIslands() {
    LevelGround level;
    level.id = "twin";
    level.name = "Twin Islands";
    level.minX = -150;
    level.minZ = -150;
    level.maxX = -75;
    level.maxZ = -110;

    GroundPolygon a;
    a.outer = {{-150, -150}, {-110, -150}, {-110, -110}, {-150, -110}};
    a.holes = {{{-128, -128}, {-122, -128}, {-122, -122}, {-128, -122}}};
    // A frame: the quad between outer edge i and lake edge i is two triangles.
    for (uint32_t i = 0; i < 4; ++i) {
        uint32_t o0 = i, o1 = (i + 1) % 4, h0 = 4 + i, h1 = 4 + (i + 1) % 4;
        if (i % 2 == 0)
            a.triangles.insert(a.triangles.end(), {o0, o1, h1, o0, h1, h0});
        else
            a.triangles.insert(a.triangles.end(), {o0, h1, o1, o0, h0, h1});
    }
    GroundPolygon b;
    b.outer = {{-95, -150}, {-95, -130}, {-75, -130}, {-75, -150}};
    b.triangles = {0, 1, 2, 0, 2, 3};
    level.polygons = {a, b};
    return level;
}

// Points of the twin-island level.
inline constexpr engine::Vec3 kWestInland{-140, 0, -140};
inline constexpr engine::Vec3 kWestFarCorner{-114, 0, -114};
inline constexpr engine::Vec3 kEastInland{-85, 0, -140};
inline constexpr engine::Vec3 kNearSea{-102, 0, -102};  // 11 wu off the west island's corner
inline constexpr engine::Vec3 kFarSea{-20, 0, 20};      // nothing within reach

inline std::optional<std::string> ReadAsset(const std::string& relative) {
    std::ifstream in(std::string(TN_SOURCE_DIR) + "/assets/" + relative, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A committed level, or nothing when the levels have not been generated yet.
inline std::optional<LevelGround> RealLevel(const std::string& id) {
    auto text = ReadAsset("levels/" + id + ".json");
    if (!text) return std::nullopt;
    return engine::ParseLevelGround(*text, id + ".json");
}

// The grid's corner: the level's lower corner rounded away from zero to a multiple of 10.
inline int GridCorner(float v) {
    return static_cast<int>(v < 0 ? std::floor(v / 10) * 10 : std::ceil(v / 10) * 10);
}

// The population grid's capacity pass: 20 x 20 cells of 10 wu, 9 samples each at height 5 within 0.3.
struct Capacities {
    int cornerX = 0, cornerZ = 0;
    int cells[20][20] = {};
};

inline Capacities MeasureCapacities(const engine::NavMesh& mesh, const LevelGround& level) {
    Capacities c;
    c.cornerX = GridCorner(level.minX);
    c.cornerZ = GridCorner(level.minZ);
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j) {
            int hits = 0;
            for (int ox : {1, 5, 9})
                for (int oz : {1, 5, 9}) {
                    engine::NavMeshHit hit;
                    engine::Vec3 p{float(c.cornerX + 10 * i + ox), 5.0f, float(c.cornerZ + 10 * j + oz)};
                    if (mesh.SamplePosition(p, hit, 0.3f, 1)) ++hits;
                }
            c.cells[i][j] = static_cast<int>(std::lround(hits / 9.0 * 40.0));
        }
    return c;
}

// Whether a point lies on the land of a polygon (inside the outer ring, outside its holes).
inline bool RingContains(const std::vector<Vec2>& ring, Vec2 p) {
    bool in = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const Vec2 &a = ring[i], &b = ring[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

inline float DistanceToRing(const std::vector<Vec2>& ring, Vec2 p) {
    float best = INFINITY;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        Vec2 a = ring[j], b = ring[i], ab = b - a, ap = p - a;
        float len2 = ab.x * ab.x + ab.y * ab.y;
        float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, Vec2::Distance(a + ab * t, p));
    }
    return best;
}

// Land at least `margin` from every coast of the level.
inline bool DeepInland(const LevelGround& level, Vec2 p, float margin) {
    for (const auto& poly : level.polygons) {
        if (!RingContains(poly.outer, p) || DistanceToRing(poly.outer, p) < margin) continue;
        bool ok = true;
        for (const auto& h : poly.holes)
            if (RingContains(h, p) || DistanceToRing(h, p) < margin) ok = false;
        if (ok) return true;
    }
    return false;
}

// Land, or sea within `margin` of a coast.
inline bool NearLand(const LevelGround& level, Vec2 p, float margin) {
    for (const auto& poly : level.polygons)
        if (RingContains(poly.outer, p) || DistanceToRing(poly.outer, p) < margin) return true;
    return false;
}

}  // namespace navtest
