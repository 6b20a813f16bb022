#pragma once
// The navigation surface: every navmesh data added, queried together. Main thread only.

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_mesh_data.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace engine {

/// Handle of one navmesh data added to a NavMesh; stays meaningful until RemoveAllNavMeshData.
struct NavMeshDataInstance {
    uint32_t id = 0;  ///< 0 is "none".
    explicit operator bool() const { return id != 0; }
};

/// What NavMesh::SamplePosition found.
struct NavMeshHit {
    Vec3 position;  ///< Walkable point nearest the query point.
    Vec3 normal = Vec3::Up();
    float distance = std::numeric_limits<float>::infinity();  ///< [Units: wu] 3D distance to `position`.
    int mask = 0;                                             ///< Area bit of the polygon hit.
    bool hit = false;
};

/// The set of navmeshes the game walks on (one per loaded level). Queries look at all of them; an
/// agent walks on the one it stands on. Removing data invalidates every polygon reference handed out,
/// which `Revision()` tells the agent layer.
class NavMesh {
public:
    static constexpr int kAllAreas = -1;

    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// Adds a built navmesh (the bytes are copied). Throws std::runtime_error if they are not a Detour tile.
    NavMeshDataInstance AddNavMeshData(const NavMeshData& data);
    /// Removes every navmesh; agents standing on them are off the mesh afterwards.
    void RemoveAllNavMeshData();

    /// True when a walkable point of an area in `areaMask` lies within `maxDistance` (3D) of `point`;
    /// `hit` then holds it. Points beside the mesh (in a bay) are judged by the distance to the nearest
    /// walkable point, not by the polygon search box. [Limit: maxDistance >= 0]
    bool SamplePosition(Vec3 point, NavMeshHit& hit, float maxDistance, int areaMask) const;

    // ---- For the agent layer ----

    /// Nearest walkable point found within a box around a point.
    struct Nearest {
        int surface = -1;   ///< Index of the navmesh (see SurfaceCount); -1 when nothing was found.
        uint32_t poly = 0;  ///< Detour polygon reference on that navmesh.
        Vec3 point;
        bool overPoly = false;  ///< The query point lies above or below the polygon.
    };
    /// Searches every navmesh within `halfExtents` of `point` and keeps the nearest point (3D).
    Nearest FindNearest(Vec3 point, Vec3 halfExtents, int areaMask = kAllAreas) const;

    int SurfaceCount() const { return static_cast<int>(surfaces_.size()); }
    const dtNavMesh* DetourMesh(int surface) const;
    /// The query object of a navmesh, sized to search all its polygons in one findPath.
    dtNavMeshQuery* DetourQuery(int surface) const;
    /// Bumped whenever data is added or removed: agents that stand off the mesh try to land again.
    uint32_t Revision() const { return revision_; }
    /// Bumped by RemoveAllNavMeshData: polygon references from an older one are dead.
    uint32_t RemovalRevision() const { return removalRevision_; }

private:
    struct Surface;
    std::vector<std::unique_ptr<Surface>> surfaces_;
    uint32_t nextId_ = 1;
    uint32_t revision_ = 1;
    uint32_t removalRevision_ = 1;
};

}  // namespace engine
