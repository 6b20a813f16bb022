#pragma once
// The baseline the navigation figures are compared with: one plain dtCrowd over a copy of a navmesh,
// with the agent settings of a person (radius 0.3, 3.5 wu/s) and every steering option on.

#include <DetourAlloc.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>

#include <cstring>
#include <stdexcept>

#include "engine/nav/nav_mesh_data.h"

namespace bench {

/// One dtCrowd for up to `maxAgents` agents on its own copy of `data`; throws when Detour refuses.
class BaselineCrowd {
public:
    BaselineCrowd(const engine::NavMeshData& data, int maxAgents) {
        nav_ = dtAllocNavMesh();
        auto* copy = static_cast<unsigned char*>(dtAlloc(data.bytes.size(), DT_ALLOC_PERM));
        std::memcpy(copy, data.bytes.data(), data.bytes.size());
        nav_->init(copy, static_cast<int>(data.bytes.size()), DT_TILE_FREE_DATA);
        crowd_ = dtAllocCrowd();
        // The 16-bit proximity grid caps one crowd at 16,383 agents.
        if (!crowd_->init(maxAgents, 0.6f, nav_)) throw std::runtime_error("dtCrowd::init failed");
    }
    ~BaselineCrowd() {
        dtFreeCrowd(crowd_);
        dtFreeNavMesh(nav_);
    }
    BaselineCrowd(const BaselineCrowd&) = delete;
    BaselineCrowd& operator=(const BaselineCrowd&) = delete;

    dtCrowd& crowd() { return *crowd_; }

    /// Adds an agent at `p` with a person's settings; throws when the crowd is full.
    int AddPerson(const float* p) {
        dtCrowdAgentParams ap{};
        ap.radius = 0.3f;
        ap.height = 2.0f;
        ap.maxAcceleration = 8.0f;
        ap.maxSpeed = 3.5f;
        ap.collisionQueryRange = ap.radius * 12.0f;
        ap.pathOptimizationRange = ap.radius * 30.0f;
        ap.separationWeight = 2.0f;
        ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                         DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
        ap.obstacleAvoidanceType = 0;
        const int index = crowd_->addAgent(p, &ap);
        if (index < 0) throw std::runtime_error("dtCrowd refused an agent");
        return index;
    }

private:
    dtNavMesh* nav_ = nullptr;
    dtCrowd* crowd_ = nullptr;
};

}  // namespace bench
