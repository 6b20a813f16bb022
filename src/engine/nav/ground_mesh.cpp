#include "engine/nav/ground_mesh.h"

#include <limits>

namespace engine {

namespace {

// Shoelace area of a ring in (x, z); positive when the ring turns from +x towards +z.
float RingArea(const std::vector<Vec2>& ring) {
    double a = 0;
    for (size_t i = 0, n = ring.size(); i < n; ++i) {
        const Vec2& p = ring[i];
        const Vec2& q = ring[(i + 1) % n];
        a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return static_cast<float>(a * 0.5);
}

// Calls fn(a, b, c) for every non-degenerate triangle of the polygon, reordered to face up.
template <typename Fn>
void ForEachUpTriangle(const GroundPolygon& poly, const std::vector<Vec2>& pts, Fn&& fn) {
    for (size_t t = 0; t + 2 < poly.triangles.size(); t += 3) {
        uint32_t a = poly.triangles[t], b = poly.triangles[t + 1], c = poly.triangles[t + 2];
        float area2 = UpFacingArea2(pts[a], pts[b], pts[c]);
        if (area2 == 0.0f) continue;
        if (area2 < 0.0f) std::swap(b, c);
        fn(a, b, c);
    }
}

}  // namespace

GroundMesh BuildGroundMesh(const LevelGround& level, float topHeight, float bottomHeight) {
    GroundMesh mesh;
    for (const GroundPolygon& poly : level.polygons) {
        std::vector<Vec2> pts = poly.FlatPoints();

        // Top: one shared vertex per ring point, all facing up.
        auto base = static_cast<uint32_t>(mesh.positions.size());
        for (const Vec2& p : pts) {
            mesh.positions.push_back({p.x, topHeight, p.y});
            mesh.normals.push_back(Vec3::Up());
        }
        ForEachUpTriangle(poly, pts, [&](uint32_t a, uint32_t b, uint32_t c) {
            mesh.indices.insert(mesh.indices.end(), {base + a, base + b, base + c});
        });

        // Walls: four vertices per ring edge, facing away from the land (out to sea, or into a lake).
        auto addWalls = [&](const std::vector<Vec2>& ring, bool isHole) {
            float area = RingArea(ring);
            if (area == 0.0f) return;
            // For a ring with positive area its inside lies on the left of each edge, at (-dz, dx).
            float insideSign = area > 0 ? 1.0f : -1.0f;
            float awayFromLand = isHole ? insideSign : -insideSign;
            for (size_t i = 0, n = ring.size(); i < n; ++i) {
                Vec2 a = ring[i], b = ring[(i + 1) % n];
                Vec2 d = b - a;
                float len = d.Length();
                if (len == 0.0f) continue;
                Vec3 normal{-d.y / len * awayFromLand, 0.0f, d.x / len * awayFromLand};
                auto v = static_cast<uint32_t>(mesh.positions.size());
                mesh.positions.insert(mesh.positions.end(),
                                      {Vec3{a.x, topHeight, a.y}, Vec3{b.x, topHeight, b.y},
                                       Vec3{b.x, bottomHeight, b.y}, Vec3{a.x, bottomHeight, a.y}});
                mesh.normals.insert(mesh.normals.end(), 4, normal);
                // Pick the quad's winding so that its face normal agrees with the outward normal.
                Vec3 e0 = mesh.positions[v + 1] - mesh.positions[v];
                Vec3 e1 = mesh.positions[v + 2] - mesh.positions[v];
                if (Vec3::Dot(Vec3::Cross(e0, e1), normal) >= 0)
                    mesh.indices.insert(mesh.indices.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
                else
                    mesh.indices.insert(mesh.indices.end(), {v, v + 2, v + 1, v, v + 3, v + 2});
            }
        };
        addWalls(poly.outer, false);
        for (const auto& hole : poly.holes) addWalls(hole, true);
    }
    return mesh;
}

NavInputMesh BuildNavInputMesh(const LevelGround& level, float height) {
    NavInputMesh mesh;
    constexpr float kInf = std::numeric_limits<float>::infinity();
    mesh.boundsMin = {kInf, height, kInf};
    mesh.boundsMax = {-kInf, height, -kInf};
    for (const GroundPolygon& poly : level.polygons) {
        std::vector<Vec2> pts = poly.FlatPoints();
        int base = mesh.VertexCount();
        for (const Vec2& p : pts) {
            mesh.vertices.insert(mesh.vertices.end(), {p.x, height, p.y});
            mesh.boundsMin.x = std::min(mesh.boundsMin.x, p.x);
            mesh.boundsMin.z = std::min(mesh.boundsMin.z, p.y);
            mesh.boundsMax.x = std::max(mesh.boundsMax.x, p.x);
            mesh.boundsMax.z = std::max(mesh.boundsMax.z, p.y);
        }
        ForEachUpTriangle(poly, pts, [&](uint32_t a, uint32_t b, uint32_t c) {
            mesh.triangles.insert(
                mesh.triangles.end(),
                {base + static_cast<int>(a), base + static_cast<int>(b), base + static_cast<int>(c)});
        });
    }
    return mesh;
}

}  // namespace engine
