#pragma once
// Builds levels' navmeshes and ground meshes off the frame loop. The main thread starts a job at load
// and polls TryTake() once per frame; nothing of the game runs on the workers.

#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/nav/ground_mesh.h"
#include "engine/nav/level_ground.h"
#include "engine/nav/nav_mesh_data.h"

namespace engine {

/// What the build of one level produced.
struct LevelNavBuild {
    std::string id;
    NavMeshData navMesh;
    GroundMesh ground;
    double buildMs = 0;  ///< Wall time of this level's build, for load-time figures only.
};

/// A ticket for building many levels on worker threads. Results come back in the order the levels
/// were given. Destroying an unfinished job asks the workers to stop after their current level and
/// waits for them.
class NavBuildJob {
public:
    /// Starts `workers` threads (at least 1) over the levels at once.
    explicit NavBuildJob(std::vector<LevelGround> levels, NavBuildSettings settings = {}, int workers = 1);
    ~NavBuildJob();
    NavBuildJob(const NavBuildJob&) = delete;
    NavBuildJob& operator=(const NavBuildJob&) = delete;

    int LevelCount() const { return static_cast<int>(levels_.size()); }
    int CompletedCount() const { return completed_.load(std::memory_order_acquire); }
    bool IsDone() const { return CompletedCount() == LevelCount(); }

    /// Never blocks: the results once every level is built (handed out once), else nothing. If a
    /// level failed, rethrows its error (naming the level) instead.
    std::optional<std::vector<LevelNavBuild>> TryTake();
    /// Blocks until every level is built, then as TryTake. For tools and tests.
    std::vector<LevelNavBuild> Wait();

private:
    void Work();

    std::vector<LevelGround> levels_;
    NavBuildSettings settings_;
    std::vector<LevelNavBuild> results_;
    std::atomic<int> next_{0};
    std::atomic<int> completed_{0};
    std::atomic<bool> stop_{false};
    std::mutex errorMutex_;
    std::exception_ptr error_;
    bool taken_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace engine
