/*
 * Begin empties LevelNavMeshes and starts a build job; Update polls that job, or blocks on it when
 * asked to, and moves the finished meshes over. Success and failure both set done_ and release the
 * job, so later frames return at once. Check failure() once done() is true, because done alone
 * does not mean success.
 */
#include "content/nav_mesh_loader.h"

#include <algorithm>
#include <exception>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/nav/nav_build_job.h"
#include "game/level_nav_meshes.h"

namespace game {

NavMeshLoader::~NavMeshLoader() = default;

void NavMeshLoader::Begin(std::vector<engine::LevelGround> levels, bool waitForResults) {
    wait_ = waitForResults;
    LevelNavMeshes::Clear();
    unsigned cores = std::thread::hardware_concurrency();
    // Leaves one core free and caps at four: 8 cores give 4 workers, 2 give 1. An unknown count is
    // reported as 0 and also gives 1.
    int workers = static_cast<int>(std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 4u));
    job_ = std::make_unique<engine::NavBuildJob>(std::move(levels), engine::NavBuildSettings{}, workers);
    done_ = false;
}

void NavMeshLoader::Update() {
    if (done_ || !job_) return;
    double totalMs = 0;
    size_t levels = 0;
    try {
        std::optional<std::vector<engine::LevelNavBuild>> results = wait_ ? std::optional(job_->Wait()) : job_->TryTake();
        if (!results) return;
        levels = results->size();
        for (engine::LevelNavBuild& build : *results) {
            totalMs += build.buildMs;
            build.navMesh.id = build.id;
            LevelNavMeshes::Add(std::move(build.navMesh));
        }
    } catch (const std::exception& e) {
        failure_ = e.what();
        done_ = true;
        job_.reset();
        return;
    }
    engine::Log::Info("navmeshes ready: " + std::to_string(levels) + " levels, " +
                      std::to_string(static_cast<int>(totalMs)) + " ms of building");
    done_ = true;
    job_.reset();
}

}  // namespace game
