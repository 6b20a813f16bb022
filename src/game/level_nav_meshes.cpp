/*
 * Keeps the built navmeshes in a map held by the engine context, so all callers share one set. Add
 * rejects unusable data before touching the map, and Find reports a level that has not arrived as
 * null.
 */
#include "game/level_nav_meshes.h"

#include <stdexcept>
#include <utility>

#include "engine/core/context.h"

namespace game {

namespace {
/// The loaded levels' navmeshes; a reset forgets them, as a new run loads them again.
struct LevelsPart {
    std::unordered_map<std::string, engine::NavMeshData> levels;
    void ResetForTests() { levels.clear(); }
};
}  // namespace

std::unordered_map<std::string, engine::NavMeshData>& LevelNavMeshes::Levels() {
    return engine::Context::Get<LevelsPart>().levels;
}

void LevelNavMeshes::Add(engine::NavMeshData data) {
    if (data.id.empty()) throw std::invalid_argument("LevelNavMeshes::Add: navmesh data without a level id");
    if (data.empty())
        throw std::invalid_argument("LevelNavMeshes::Add: navmesh data of level '" + data.id + "' is empty");
    // The map key needs its own copy of the id, because data is moved into the entry together with
    // its id.
    std::string id = data.id;
    Levels()[std::move(id)] = std::move(data);
}

// The pointer leads into the map: adding other levels leaves it valid, adding the same level
// changes what it points to, and Clear or a reset leaves it dangling.
const engine::NavMeshData* LevelNavMeshes::Find(std::string_view levelId) {
    auto& levels = Levels();
    auto it = levels.find(std::string(levelId));
    return it == levels.end() ? nullptr : &it->second;
}

void LevelNavMeshes::Clear() {
    Levels().clear();
}

int LevelNavMeshes::count() {
    return static_cast<int>(Levels().size());
}

}  // namespace game
