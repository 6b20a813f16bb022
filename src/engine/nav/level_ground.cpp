/*
 * Reads a level's land outline from JSON and rejects data that later mesh building could not use.
 * ParseLevelGround fetches each value through small helpers that check its JSON type, then passes
 * the result to ValidateLevelGround for the checks on sizes, bounds and indices. Every failure
 * goes through Fail, which throws std::runtime_error with the source name and usually the path of
 * the bad value. Triangle indices count through the outer ring and then the holes in order, and
 * PointCount, FlatPoints and the validation all share that numbering.
 */
#include "engine/nav/level_ground.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine {

// Equals the size of FlatPoints and is the exclusive upper bound for triangle indices: an outer
// ring of 4 and a hole of 3 allow 0 to 6.
size_t GroundPolygon::PointCount() const {
    size_t n = outer.size();
    for (const auto& h : holes) n += h.size();
    return n;
}

// The order is what gives triangle indices their meaning: with 4 outer points, index 5 is the
// second point of the first hole. Reordering would pass validation yet connect the wrong points.
std::vector<Vec2> GroundPolygon::FlatPoints() const {
    std::vector<Vec2> pts;
    pts.reserve(PointCount());
    pts.insert(pts.end(), outer.begin(), outer.end());
    for (const auto& h : holes) pts.insert(pts.end(), h.begin(), h.end());
    return pts;
}

namespace {

// Being noreturn, it lets callers carry on after a check as if the check had passed.
[[noreturn]] void Fail(std::string_view source, const std::string& what) {
    throw std::runtime_error(std::string(source) + ": " + what);
}

const nlohmann::json& Member(const nlohmann::json& obj, const char* key, std::string_view source,
                             const std::string& where) {
    // The const operator[] of nlohmann::json requires the key to exist, so presence is tested
    // first. The returned reference points into obj and lives only as long as the document.
    if (!obj.is_object() || !obj.contains(key)) Fail(source, where + " has no \"" + key + "\"");
    return obj[key];
}

// Integers are accepted too, so 5 and 5.0 read the same.
float Number(const nlohmann::json& v, std::string_view source, const std::string& where) {
    if (!v.is_number()) Fail(source, where + " is not a number");
    return v.get<float>();
}

// The z of each pair lands in Vec2::y. An empty array passes here; the minimum length is checked
// in ValidateLevelGround.
std::vector<Vec2> Ring(const nlohmann::json& v, std::string_view source, const std::string& where) {
    if (!v.is_array()) Fail(source, where + " is not an array of [x, z] points");
    std::vector<Vec2> ring;
    ring.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        const auto& p = v[i];
        // Builds the path shown in errors, such as polygons[0].outer[2].
        std::string at = where + "[" + std::to_string(i) + "]";
        if (!p.is_array() || p.size() != 2) Fail(source, at + " is not an [x, z] pair");
        ring.push_back({Number(p[0], source, at), Number(p[1], source, at)});
    }
    return ring;
}

}  // namespace

LevelGround ParseLevelGround(std::string_view jsonText, std::string_view sourceName) {
    // The last argument turns parse exceptions off, so broken JSON yields a discarded value and is
    // reported through Fail with the source name.
    nlohmann::json doc = nlohmann::json::parse(jsonText.begin(), jsonText.end(), nullptr, false);
    if (doc.is_discarded()) Fail(sourceName, "is not valid JSON");
    if (!doc.is_object()) Fail(sourceName, "is not a JSON object");

    LevelGround level;
    const auto& id = Member(doc, "id", sourceName, "the level");
    if (!id.is_string()) Fail(sourceName, "\"id\" is not a string");
    level.id = id.get<std::string>();
    // Optional: a missing or non-string name leaves the default in place instead of failing.
    if (doc.contains("name") && doc["name"].is_string()) level.name = doc["name"].get<std::string>();

    const auto& b = Member(doc, "bounds", sourceName, "the level");
    level.minX = Number(Member(b, "minX", sourceName, "\"bounds\""), sourceName, "\"bounds.minX\"");
    level.minZ = Number(Member(b, "minZ", sourceName, "\"bounds\""), sourceName, "\"bounds.minZ\"");
    level.maxX = Number(Member(b, "maxX", sourceName, "\"bounds\""), sourceName, "\"bounds.maxX\"");
    level.maxZ = Number(Member(b, "maxZ", sourceName, "\"bounds\""), sourceName, "\"bounds.maxZ\"");

    const auto& polys = Member(doc, "polygons", sourceName, "the level");
    if (!polys.is_array()) Fail(sourceName, "\"polygons\" is not an array");
    for (size_t p = 0; p < polys.size(); ++p) {
        std::string where = "polygons[" + std::to_string(p) + "]";
        GroundPolygon poly;
        poly.outer = Ring(Member(polys[p], "outer", sourceName, where), sourceName, where + ".outer");
        // Holes may be left out. Member has already established that polys[p] is an object.
        if (polys[p].contains("holes")) {
            const auto& holes = polys[p]["holes"];
            if (!holes.is_array()) Fail(sourceName, where + ".holes is not an array");
            for (size_t h = 0; h < holes.size(); ++h)
                poly.holes.push_back(Ring(holes[h], sourceName, where + ".holes[" + std::to_string(h) + "]"));
        }
        const auto& tris = Member(polys[p], "triangles", sourceName, where);
        if (!tris.is_array()) Fail(sourceName, where + ".triangles is not an array");
        poly.triangles.reserve(tris.size());
        for (size_t t = 0; t < tris.size(); ++t) {
            // A value written as 1.0 is refused, since JSON reads it as a float. The sign is
            // checked before the cast, because -1 would turn into 4294967295.
            if (!tris[t].is_number_integer() || tris[t].get<int64_t>() < 0)
                Fail(sourceName,
                     where + ".triangles[" + std::to_string(t) + "] is not a non-negative integer");
            poly.triangles.push_back(static_cast<uint32_t>(tris[t].get<int64_t>()));
        }
        level.polygons.push_back(std::move(poly));
    }
    ValidateLevelGround(level, sourceName);
    return level;
}

// Stops at the first problem and leaves the level unchanged.
void ValidateLevelGround(const LevelGround& level, std::string_view sourceName) {
    if (level.polygons.empty()) Fail(sourceName, "level \"" + level.id + "\" has no land polygons");
    // Written as a negated "less than" so that NaN bounds fail as well: a comparison with NaN is
    // false. Equal bounds count as empty.
    if (!(level.minX < level.maxX && level.minZ < level.maxZ))
        Fail(sourceName, "level \"" + level.id + "\" has empty or inverted bounds");
    for (size_t p = 0; p < level.polygons.size(); ++p) {
        const GroundPolygon& poly = level.polygons[p];
        std::string where = "polygons[" + std::to_string(p) + "]";
        auto checkRing = [&](const std::vector<Vec2>& ring, const std::string& name) {
            if (ring.size() < 3) Fail(sourceName, name + " has fewer than 3 points");
            for (const Vec2& v : ring)
                if (!std::isfinite(v.x) || !std::isfinite(v.y))
                    Fail(sourceName, name + " has a non-finite point");
        };
        checkRing(poly.outer, where + ".outer");
        for (size_t h = 0; h < poly.holes.size(); ++h)
            checkRing(poly.holes[h], where + ".holes[" + std::to_string(h) + "]");
        // The empty case needs its own test, because 0 % 3 is also 0. Seven indices fail, as 7 % 3
        // is 1.
        if (poly.triangles.empty() || poly.triangles.size() % 3 != 0)
            Fail(sourceName, where + ".triangles must hold a positive multiple of 3 indices, not " +
                                 std::to_string(poly.triangles.size()));
        // Counts hole points too, as triangles may use corners of any ring in the polygon.
        size_t n = poly.PointCount();
        for (uint32_t i : poly.triangles)
            if (i >= n)
                Fail(sourceName, where + ".triangles refers to point " + std::to_string(i) + " of only " +
                                     std::to_string(n));
    }
}

}  // namespace engine
