/*
 * Keeps one Detour mesh and one query object per added navmesh data and answers nearest-point
 * questions over all of them. Adding copies the bytes, builds both objects and only then stores
 * the surface; removal drops all surfaces together. FindNearest compares the best point of each
 * surface, and SamplePosition narrows its box search to a true distance. The revision counters
 * tell users of polygon references when the set has changed.
 */
#include "engine/nav/nav_mesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace engine {

struct NavMesh::Surface {
    uint32_t id = 0;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    // The query refers to the mesh, so it goes first. Detour's free functions accept null, which
    // lets a half-built surface clean up when AddNavMeshData throws.
    ~Surface() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

namespace {

// A polygon passes when it shares a flag bit with the mask: kAllAreas (-1) becomes 0xffff and
// admits any flagged polygon, mask 1 admits area 0 only, and mask 0 admits nothing.
dtQueryFilter MakeFilter(int areaMask) {
    dtQueryFilter filter;
    // Polygons carry flag bit (1 << area); area 0 is the only one the builder makes.
    filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    filter.setExcludeFlags(0);
    return filter;
}

}  // namespace

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;

NavMeshDataInstance NavMesh::AddNavMeshData(const NavMeshData& data) {
    if (data.bytes.empty()) throw std::runtime_error("navmesh data \"" + data.id + "\" is empty");
    auto surface = std::make_unique<Surface>();
    surface->mesh = dtAllocNavMesh();
    // Must come from dtAlloc, since Detour releases the tile data with dtFree.
    auto* copy = static_cast<unsigned char*>(dtAlloc(data.bytes.size(), DT_ALLOC_PERM));
    if (!surface->mesh || !copy) {
        dtFree(copy);
        throw std::runtime_error("out of memory adding navmesh data \"" + data.id + "\"");
    }
    std::memcpy(copy, data.bytes.data(), data.bytes.size());
    // DT_TILE_FREE_DATA hands the copy to the mesh only when init succeeds; after a failure it is
    // still ours to free.
    if (dtStatusFailed(surface->mesh->init(copy, static_cast<int>(data.bytes.size()), DT_TILE_FREE_DATA))) {
        dtFree(copy);
        throw std::runtime_error("navmesh data \"" + data.id + "\" is not a Detour navmesh tile");
    }
    // One findPath may visit every polygon once; Detour's node pool tops out at 65535 nodes.
    int maxNodes = std::clamp(data.polygonCount + 16, 512, 65535);
    // The node limit above comes to 512 for 100 polygons, 5016 for 5000 and 65535 for 70000.
    surface->query = dtAllocNavMeshQuery();
    if (!surface->query || dtStatusFailed(surface->query->init(surface->mesh, maxNodes)))
        throw std::runtime_error("could not make a query for navmesh data \"" + data.id + "\"");
    surface->id = nextId_++;
    NavMeshDataInstance instance{surface->id};
    surfaces_.push_back(std::move(surface));
    ++revision_;
    return instance;
}

// Removing from an empty set changes no revision, so agents aren't disturbed for nothing. nextId_
// is not reset, so a later surface doesn't reuse the id of a removed one.
void NavMesh::RemoveAllNavMeshData() {
    if (surfaces_.empty()) return;
    surfaces_.clear();
    ++revision_;
    ++removalRevision_;
}

NavMesh::Nearest NavMesh::FindNearest(Vec3 point, Vec3 halfExtents, int areaMask) const {
    Nearest best;
    float bestSqr = std::numeric_limits<float>::infinity();
    const dtQueryFilter filter = MakeFilter(areaMask);
    const float center[3] = {point.x, point.y, point.z};
    const float extents[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    for (size_t i = 0; i < surfaces_.size(); ++i) {
        dtPolyRef ref = 0;
        float nearest[3];
        bool over = false;
        // Detour reports success with a zero reference when the box holds no matching polygon, so
        // both must be checked.
        if (dtStatusFailed(
                surfaces_[i]->query->findNearestPoly(center, extents, &filter, &ref, nearest, &over)) ||
            !ref)
            continue;
        Vec3 p{nearest[0], nearest[1], nearest[2]};
        float d = (p - point).SqrLength();
        // Strictly less: on a tie the surface added earlier wins.
        if (d < bestSqr) {
            bestSqr = d;
            best = {static_cast<int>(i), ref, p, over};
        }
    }
    return best;
}

bool NavMesh::SamplePosition(Vec3 point, NavMeshHit& hit, float maxDistance, int areaMask) const {
    hit = NavMeshHit{};
    // Written as a negation so that NaN is refused along with negative distances.
    if (!(maxDistance >= 0)) return false;
    Nearest n = FindNearest(point, {maxDistance, maxDistance, maxDistance}, areaMask);
    if (n.surface < 0) return false;
    // findNearestPoly answers with any polygon overlapping the box, also beside the point: judge the
    // distance to the walkable point itself.
    float d = Vec3::Distance(n.point, point);
    // The box reaches further at its corners than maxDistance: with a limit of 2, a point offset
    // by 2 in both x and z is in the box but about 2.83 away, and is refused.
    if (d > maxDistance) return false;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    // The unchecked lookup is enough because the reference has just come from this same mesh.
    surfaces_[static_cast<size_t>(n.surface)]->mesh->getTileAndPolyByRefUnsafe(n.poly, &tile, &poly);
    hit.position = n.point;
    hit.distance = d;
    hit.mask = 1 << poly->getArea();
    hit.hit = true;
    return true;
}

// An index of -1, as in an empty Nearest, turns into a huge size_t and makes at() throw
// std::out_of_range.
const dtNavMesh* NavMesh::DetourMesh(int surface) const {
    return surfaces_.at(static_cast<size_t>(surface))->mesh;
}

dtNavMeshQuery* NavMesh::DetourQuery(int surface) const {
    return surfaces_.at(static_cast<size_t>(surface))->query;
}

}  // namespace engine
