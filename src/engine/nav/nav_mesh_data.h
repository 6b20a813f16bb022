#pragma once
// A level's navmesh, built with Recast into one Detour tile. Building is pure (no global state, no
// logging), so several levels can build on worker threads at once; the same input gives the same bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/ground_mesh.h"
#include "engine/nav/level_ground.h"

namespace engine {

/// How Recast splits the walkable area into regions before making polygons.
enum class NavPartition { Monotone, Watershed, Layers };

/// Recast settings for a level's navmesh. Defaults suit people on the flat ground of a country.
struct NavBuildSettings {
    float cellSize = 0.3f;           ///< [Units: wu] Horizontal voxel size; also the coastline's precision.
    float cellHeight = 0.2f;         ///< [Units: wu] The surface comes out one cell above the input.
    float agentRadius = 0.3f;        ///< [Units: wu] The coast is eroded by this much (rounded up to cells).
    float agentHeight = 2.0f;        ///< [Units: wu]
    float agentMaxClimb = 0.9f;      ///< [Units: wu]
    float agentMaxSlope = 45.0f;     ///< [Units: degrees]
    int regionMinSize = 3;           ///< [Units: cells] Regions smaller than this squared are dropped.
    int regionMergeSize = 20;        ///< [Units: cells]
    float edgeMaxLength = 12.0f;     ///< [Units: wu]
    float edgeMaxError = 1.3f;       ///< [Units: cells]
    int vertsPerPoly = 6;            ///< [Limit: 3..6]
    float detailSampleDistance = 6;  ///< [Units: cells]
    float detailSampleMaxError = 1;  ///< [Units: cell heights]
    NavPartition partition = NavPartition::Monotone;
    float groundHeight = 5.0f;  ///< [Units: wu] Height of the level's top surface.
};

/// The built navmesh of one level: Detour tile bytes ready for NavMesh::AddNavMeshData, plus figures.
struct NavMeshData {
    std::string id;              ///< The level's id.
    std::vector<uint8_t> bytes;  ///< dtCreateNavMeshData output.
    Vec3 boundsMin, boundsMax;
    int polygonCount = 0;
    int vertexCount = 0;
    float cellSize = 0, cellHeight = 0;
    float agentRadius = 0, agentHeight = 0, agentMaxClimb = 0;

    bool empty() const { return bytes.empty(); }
};

/// Builds a level's navmesh. Throws std::runtime_error naming the level and the Recast step that
/// failed, or saying that no walkable polygon came out (e.g. every triangle wound the wrong way).
NavMeshData BuildNavMeshData(const LevelGround& level, const NavBuildSettings& settings = {});

/// Same from an already made input soup (see BuildNavInputMesh).
NavMeshData BuildNavMeshData(const NavInputMesh& input, const std::string& id,
                             const NavBuildSettings& settings = {});

}  // namespace engine
