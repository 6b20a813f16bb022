#pragma once
// Builds every level's navmesh on a worker thread at start-up and files the results for the map areas,
// polling once per frame so the build never stalls a frame. A level that cannot be built is bad content:
// no area could ever start, so the loader keeps the reason for the app to end the run with.

#include <memory>
#include <string>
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
    /// Why the build failed (naming the level), or empty while it has not.
    const std::string& failure() const { return failure_; }

protected:
    void Update() override;

private:
    std::unique_ptr<engine::NavBuildJob> job_;
    bool done_ = false;
    bool wait_ = false;
    std::string failure_;
};

}  // namespace game
