/*
 * Turns a level's ground triangles into the bytes of one Detour tile. The level overload only
 * makes the triangle soup and hands it on; the other runs the Recast chain, where each stage reads
 * the product of the one before: voxels, compact field, regions, contours, polygons, detail mesh,
 * tile. Intermediate products sit in owning handles and are dropped once no later stage reads
 * them. A failing stage throws, so a caller gets either a complete NavMeshData or an exception.
 */
#include "engine/nav/nav_mesh_data.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace engine {

namespace {

// Owning handles for Recast's intermediate products.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Detour area 0 is "walkable"; its flag bit 1 is what NavMesh's area mask 1 selects.
constexpr unsigned char kWalkableArea = 0;
constexpr unsigned short kWalkableFlag = 1;
// Cells of empty margin around the land, so erosion treats the coast like any other edge.
constexpr int kBorderCells = 4;

}  // namespace

NavMeshData BuildNavMeshData(const LevelGround& level, const NavBuildSettings& settings) {
    return BuildNavMeshData(BuildNavInputMesh(level, settings.groundHeight), level.id, settings);
}

NavMeshData BuildNavMeshData(const NavInputMesh& input, const std::string& id, const NavBuildSettings& s) {
    // Leaves by throwing, so the code after each check may assume that the step succeeded; the
    // handles free whatever was built so far.
    auto fail = [&](const char* step) -> void {
        throw std::runtime_error("navmesh build of level \"" + id + "\" failed: " + step);
    };
    if (input.TriangleCount() == 0) fail("the level has no ground triangles");
    // Both cell sizes are divisors below, and Detour polygons hold at most 6 vertices.
    if (s.cellSize <= 0 || s.cellHeight <= 0 || s.vertsPerPoly < 3 || s.vertsPerPoly > 6)
        fail("bad build settings (cell size and height must be > 0, 3..6 vertices per polygon)");

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Limits in world units become whole cells, rounded to the cautious side: height and radius
    // up, climb down. With the defaults, height is 2.0 / 0.2 = 10 cells, climb 0.9 / 0.2 = 4.5
    // becomes 4, and radius 0.3 / 0.3 = 1.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // Recast wants areas in cells, so the side lengths are squared: 3 gives 9 cells and 20 gives
    // 400.
    cfg.minRegionArea = s.regionMinSize * s.regionMinSize;
    cfg.mergeRegionArea = s.regionMergeSize * s.regionMergeSize;
    cfg.maxVertsPerPoly = s.vertsPerPoly;
    // A distance under 0.9 cells becomes 0, which turns interior height sampling off; the default
    // 6 gives 0.3 * 6 = 1.8 world units.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    const float margin = kBorderCells * cfg.cs;
    cfg.bmin[0] = input.boundsMin.x - margin;
    cfg.bmin[1] = input.boundsMin.y;
    cfg.bmin[2] = input.boundsMin.z - margin;
    cfg.bmax[0] = input.boundsMax.x + margin;
    // Headroom of one agent above the highest ground; without it, flat ground would give a box of
    // no height.
    cfg.bmax[1] = input.boundsMax.y + s.agentHeight;
    cfg.bmax[2] = input.boundsMax.z + margin;
    // The margin counts on both sides: land 30 units wide with 0.3 cells spans 30 + 2 * 1.2 = 32.4
    // units, so 108 cells.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    // A local context with logging and timers off: nothing shared between concurrent builds.
    rcContext ctx(false);

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        fail("creating the heightfield");
    // Zero is Recast's null area. The marking call only raises triangles whose upward normal
    // passes the slope limit, so steep or downward-wound ones stay unwalkable.
    std::vector<unsigned char> areas(static_cast<size_t>(input.TriangleCount()), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, input.vertices.data(), input.VertexCount(),
                            input.triangles.data(), input.TriangleCount(), areas.data());
    if (!rcRasterizeTriangles(&ctx, input.vertices.data(), input.VertexCount(), input.triangles.data(),
                              areas.data(), input.TriangleCount(), *solid, cfg.walkableClimb))
        fail("rasterizing the ground");
    // The ground is one flat plateau: no ledges or low obstacles to filter. The ledge filter would
    // only erode one more cell along the coast.
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        fail("building the compact heightfield");
    // The compact field holds its own copy of the spans, so the larger heightfield can go before
    // the remaining stages allocate.
    solid.reset();
    // Must come before the regions are built, since they cover only cells that are still walkable.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) fail("eroding by the agent radius");

    // Only the watershed split reads a distance field, so only that case builds one. The 0 is
    // Recast's border size: the margin is already part of the bounds and nothing is cut off for
    // neighbouring tiles. The layer split takes no merge area, so regionMergeSize has no effect
    // there.
    switch (s.partition) {
        case NavPartition::Watershed:
            if (!rcBuildDistanceField(&ctx, *chf)) fail("building the distance field");
            if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
                fail("building regions");
            break;
        case NavPartition::Monotone:
            if (!rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
                fail("building monotone regions");
            break;
        case NavPartition::Layers:
            if (!rcBuildLayerRegions(&ctx, *chf, 0, cfg.minRegionArea)) fail("building layer regions");
            break;
    }

    std::unique_ptr<rcContourSet, ContoursDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        fail("tracing contours");
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) fail("building polygons");
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        fail("building the detail mesh");
    // The detail mesh sampled its heights from the compact field, so this is the earliest point at
    // which that can be freed.
    chf.reset();
    cset.reset();

    // Erosion can eat up all the ground without any Recast call failing, so an empty result needs
    // its own check.
    if (pmesh->npolys == 0)
        fail("no walkable polygon came out (is the ground empty, or thinner than twice the agent radius?)");
    // Polygons store 16-bit vertex indices, and 0xffff is reserved to mean no vertex.
    if (pmesh->nverts >= 0xffff) fail("too many vertices for one Detour tile");
    for (int i = 0; i < pmesh->npolys; ++i) {
        // The flag must be derived before the next line overwrites the area it reads: a polygon
        // with RC_WALKABLE_AREA ends up with flag 1 and area 0.
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
        pmesh->areas[i] = kWalkableArea;
    }

    // Zeroed first, so the tile sits at grid position 0, 0 and has no off-mesh links. The arrays
    // are borrowed from pmesh and dmesh, which must live until dtCreateNavMeshData returns.
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour takes the agent's measures in world units, so these are the settings themselves and
    // not the rounded cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    std::memcpy(params.bmin, pmesh->bmin, sizeof(params.bmin));
    std::memcpy(params.bmax, pmesh->bmax, sizeof(params.bmax));
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* raw = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &raw, &size)) fail("creating the Detour tile");

    NavMeshData data;
    data.id = id;
    // Detour allocated the buffer, so it is copied into the vector and then given back through
    // dtFree, never delete.
    data.bytes.assign(raw, raw + size);
    dtFree(raw);
    // These are the voxel grid's bounds, so they include the coast margin and the headroom and are
    // wider than the input's own.
    data.boundsMin = {pmesh->bmin[0], pmesh->bmin[1], pmesh->bmin[2]};
    data.boundsMax = {pmesh->bmax[0], pmesh->bmax[1], pmesh->bmax[2]};
    data.polygonCount = pmesh->npolys;
    data.vertexCount = pmesh->nverts;
    data.cellSize = cfg.cs;
    data.cellHeight = cfg.ch;
    data.agentRadius = s.agentRadius;
    data.agentHeight = s.agentHeight;
    data.agentMaxClimb = s.agentMaxClimb;
    return data;
}

}  // namespace engine
