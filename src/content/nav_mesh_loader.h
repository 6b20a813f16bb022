#pragma once
// Builds every level's navmesh on a worker thread at start-up and files the results for the map areas,
// polling once per frame so the build never stalls a frame.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/nav/level_ground.h"
#include "engine/nav/nav_build_job.h"

namespace game {

/// Owns the start-up navmesh build and hands its results to LevelNavMeshes when they are ready.
class NavMeshLoader : public engine::Component {
public:
    ~NavMeshLoader() override;
    /// Starts building the levels (replacing what LevelNavMeshes held). With `waitForResults` the first
    /// frame waits for the build: headless runs must not depend on how fast the machine builds, or a
    /// seeded run would not repeat.
    void Begin(std::vector<engine::LevelGround> levels, bool waitForResults);
    bool done() const { return done_; }

protected:
    void Update() override;

private:
    std::unique_ptr<engine::NavBuildJob> job_;
    bool done_ = false;
    bool wait_ = false;
};

}  // namespace game
