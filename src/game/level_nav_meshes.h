#pragma once
// The levels' built navmeshes, handed over from the start-up build (a worker thread builds them; the main
// thread collects the results and files them here). A map area waits until its own level has arrived.

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/nav/nav_mesh_data.h"

namespace game {

/// Built navmesh data by level id, for the whole process. Main thread only.
class LevelNavMeshes {
public:
    /// Files a level's navmesh under its id (data.id), replacing an earlier one. Throws
    /// std::invalid_argument for data without an id or without bytes.
    static void Add(engine::NavMeshData data);
    /// The data of the level, or null while it has not arrived.
    static const engine::NavMeshData* Find(std::string_view levelId);
    /// Forgets every level (a new game scene, tests).
    static void Clear();
    static int count();

private:
    static std::unordered_map<std::string, engine::NavMeshData>& Levels();
};

}  // namespace game
