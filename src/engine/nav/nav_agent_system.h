#pragma once
// Navigation agents for a population of thousands. A standing agent costs nothing per frame: only
// walkers (agents with a path, not stopped) are in the active list that Update visits. Paths are
// planned at once in SetDestination with our own Detour query, so there is no request queue and no
// cap on agents. Design and measured costs: docs/navigation.md. Main thread only.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_mesh.h"

struct dtMeshTile;
struct dtPoly;

namespace engine {

/// Result of planning a path, kept until the next SetDestination.
enum class NavPathStatus : uint8_t {
    Complete,  ///< The path reaches the destination, which lies on the mesh.
    Partial,   ///< The path ends elsewhere: destination in the sea, on another island, or off the mesh.
    Invalid,   ///< No walkable polygon near the agent or near the destination: no path.
};

/// Handle of an agent: slot index plus generation, so an id of a released agent never reaches its
/// slot's next occupant. Generation 0 is "none".
struct NavAgentId {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const NavAgentId&) const = default;
};

/// Movement settings of one agent.
struct NavAgentParams {
    float radius = 0.3f;          ///< [Units: wu] [Limit: >= 0] Personal space among walkers.
    float speed = 3.5f;           ///< [Units: wu/s] [Limit: >= 0] Top speed.
    float acceleration = 8.0f;    ///< [Units: wu/s²] [Limit: > 0] Limit on speeding up, braking and turning.
    float angularSpeed = 120.0f;  ///< [Units: deg/s] How fast the facing turns towards the velocity.
    float stoppingDistance = 0.0f;  ///< [Units: wu] [Limit: >= 0] Arrived when this close to the path's end.
    bool autoBraking = true;        ///< Slow down before the end of the path instead of overshooting.
    /// [Limit: 0..99] When two walkers meet, the one with the larger number gives way; equal numbers
    /// share the avoiding. Standing agents are not avoided at all.
    int avoidancePriority = 50;
};

/// Every navigation agent of the game, stored as arrays with a free list and generation-checked ids.
/// An enabled agent that found the mesh owns its position: move it with Warp, not by writing it.
/// Calls with a stale or empty id do nothing and read as defaults.
class NavAgentSystem {
public:
    explicit NavAgentSystem(NavMesh& navMesh);
    ~NavAgentSystem();
    NavAgentSystem(const NavAgentSystem&) = delete;
    NavAgentSystem& operator=(const NavAgentSystem&) = delete;

    /// Makes an enabled agent at `position`, placed on the nearest walkable point when one is near
    /// (within 2 wu across, 10 wu up or down); otherwise it waits off the mesh at `position`.
    NavAgentId Create(Vec3 position, const NavAgentParams& params = {});
    /// Frees the agent; its id turns stale.
    void Release(NavAgentId id);
    bool IsValid(NavAgentId id) const;
    size_t AgentCount() const { return agentCount_; }
    /// Agents the next Update steps.
    size_t WalkingCount() const { return active_.size(); }

    /// Makes room ahead for `walkers` walking at once (at least every agent, and from then on every
    /// agent made later too) on paths of up to `pathPolys` polygons, so that SetDestination and Update
    /// allocate nothing until a path is longer (for an area's start-up, beside its people's pools).
    void Reserve(size_t walkers, int pathPolys);

    /// Disabling takes the agent out of the simulation where it stands (its position is kept, its path
    /// dropped). Enabling places it at its position, snapped to the mesh, with no path.
    void SetEnabled(NavAgentId id, bool enabled);
    bool IsEnabled(NavAgentId id) const;

    /// Plans a path from where the agent stands and starts walking it (unless stopped). The answer is
    /// also pathStatus until the next call. Callers may pass any height (the ground is at ~5.2).
    NavPathStatus SetDestination(NavAgentId id, Vec3 destination);
    /// Teleports the agent onto the nearest walkable point and drops its path. False (and off the mesh
    /// at `position`) when no walkable point is near; false for a disabled agent.
    bool Warp(NavAgentId id, Vec3 position);
    /// Drops the path; the agent stands where it is.
    void ResetPath(NavAgentId id);
    /// A stopped agent stands but keeps its path; clearing the flag walks on.
    void SetStopped(NavAgentId id, bool stopped);
    bool IsStopped(NavAgentId id) const;

    /// Whether `id` names an agent of this system now: a released id never names its slot's next agent.
    bool Live(NavAgentId id) const {
        return id.generation != 0 && id.index < reads_.size() && reads_[id.index].generation == id.generation;
    }
    bool IsOnNavMesh(NavAgentId id) const;
    bool HasPath(NavAgentId id) const;
    NavPathStatus PathStatus(NavAgentId id) const;
    /// [Units: wu] Distance left along the path (to a partial path's end); 0 without a path and once
    /// arrived (within the stopping distance). Kept by SetDestination and Update, so a read is a load.
    float RemainingDistance(NavAgentId id) {
        // Inline: the people read it for every walker every frame.
        if (!Live(id)) return 0;
        if (revision_ != navMesh_.Revision()) SyncSurface();
        return reads_[id.index].remaining;
    }
    /// Called once when a watched agent's remaining distance is written below its mark; `tag` is the
    /// watch's. Releasing, disabling or warping an agent drops its path to 0, so each of them calls it too.
    using Watcher = void (*)(void* context, uint32_t tag);
    /// The one function every watch calls (null: none), so that a reader can stop polling a distance.
    void SetWatcher(Watcher watcher, void* context) {
        watcher_ = watcher;
        watcherContext_ = context;
    }
    /// Watches `id` until its remaining distance is written below `below` [Limit: > 0], once; a new watch
    /// replaces the agent's last. False, with no watch, for a stale id or a distance already below.
    bool Watch(NavAgentId id, float below, uint32_t tag);
    /// Whether the navmesh changed since the agents last looked (the next call that needs it looks).
    bool SurfacePending() const { return revision_ != navMesh_.Revision(); }
    /// The mark of the agent's watch, 0 when it has none (for checks).
    float WatchMark(NavAgentId id) const { return Live(id) ? hot_[id.index].watchBelow : 0; }
    /// The destination of the last SetDestination (as requested), or the position without one.
    Vec3 Destination(NavAgentId id) const;
    Vec3 Position(NavAgentId id) const;
    /// [Units: wu/s]
    Vec3 Velocity(NavAgentId id) const;
    /// [Units: degrees] Facing about +y; 0 looks along +z, 90 along +x.
    float Yaw(NavAgentId id) const;
    void SetYaw(NavAgentId id, float degrees);

    const NavAgentParams& Params(NavAgentId id) const;
    void SetParams(NavAgentId id, const NavAgentParams& params);

    /// Steps every walker by `dt` seconds [Limit: > 0; 0 or less does nothing]. Allocates nothing.
    void Update(float dt);
    /// Slot indices of the agents the last Update moved (walkers, including those that arrived in it).
    std::span<const uint32_t> MovedAgents() const { return moved_; }
    /// Where a moved agent ended the last Update and its facing (Position and Yaw, read without a lookup).
    struct MovedPose {
        Vec3 pos;
        float yaw;  ///< [Units: degrees]
    };
    /// The poses of MovedAgents, in the same order: what a write-back of the moved reads, in one run.
    std::span<const MovedPose> MovedPoses() const { return movedPoses_; }
    /// The live id in a slot (for MovedAgents); empty if the slot is free.
    NavAgentId IdAt(uint32_t index) const;

private:
    struct Corridor {
        std::vector<uint32_t>
            polys;  // Polygon path from the agent's polygon to the target's; size = capacity.
        int count = 0;
        Vec3 target;             // Point on the last polygon the agent walks to.
        uint32_t targetRef = 0;  // That polygon.
        // The whole string-pulled path as last planned over this corridor, with the length from each
        // corner to the end; sized with polys (a straight path has at most one corner per portal).
        struct Corner {
            Vec3 pos;
            float rest;           // [wu] length from here to the path's end
            unsigned char flags;  // Detour's straight-path flags
        };
        std::vector<Corner> corners;
        int cornerCount = 0;
        int nextCorner = 0;  // the corner the walker heads for, as last matched
    };

    void SyncSurface();
    // Every write of a remaining distance goes through here, so that no watch misses one.
    void SetRemaining(uint32_t a, float d) {
        reads_[a].remaining = d;
        if (d < hot_[a].watchBelow) [[unlikely]]
            Trip(a);
    }
    void Trip(uint32_t a);
    bool Place(uint32_t a, Vec3 position);
    float FlatHeight(int surface, uint32_t poly) const;
    // A polygon's edges as lines (inward unit normal n and n·p on the line, padded with lines no point
    // is near), so that a step well inside or outside it is told without Detour's crossing test.
    struct PolyEdges {
        float nx[8] = {}, nz[8] = {}, c[8] = {-1e30f, -1e30f, -1e30f, -1e30f, -1e30f, -1e30f, -1e30f, -1e30f};
        bool usable = false;  // convex with no zero-length edge; otherwise the crossing test decides
    };
    struct SurfaceEdges {
        std::vector<uint32_t> tileBase;  // index of a tile's first polygon in polys
        std::vector<PolyEdges> polys;
    };
    void BuildPolyEdges();
    static PolyEdges MakePolyEdges(const dtMeshTile& tile, const dtPoly& poly);
    bool StaysInPoly(int surface, uint32_t poly, Vec3 to, float* result, uint32_t* visited,
                     int& nvisited) const;
    void Activate(uint32_t a);
    void Deactivate(uint32_t a);
    void DropPath(uint32_t a);
    int AcquireCorridor();
    void SizeReserved(Corridor& c) const;
    void AddReservedCorridor();
    void ReleaseCorridor(uint32_t a);
    void EnsureWalkerCapacity(size_t n);
    int FindCorners(uint32_t a, const Corridor& c, float* verts, unsigned char* flags) const;
    void PlanCorners(uint32_t a, Corridor& c);
    void RefreshCorner(uint32_t a, Corridor& c);
    void Replan(uint32_t a, Corridor& c);
    void AvoidPair(uint32_t i, uint32_t j);
    struct PairBatch;
    void PushPairs(PairBatch& b);

    static constexpr uint8_t kAliveFlag = 1;  // the first of the agent flags
    NavMesh& navMesh_;
    uint32_t revision_ = 0, removalRevision_ = 0;
    uint32_t frame_ = 1;
    size_t agentCount_ = 0;

    // Per agent slot. What the frame step reads and writes of an agent sits in one cache line, so a
    // walker costs a line or two of memory per phase instead of one per field.
    struct alignas(64) Hot {
        Vec3 pos, vel;
        Vec3 corner;           // the corner a walker heads for (see RefreshCorner)
        float cornerRest = 0;  // [wu] path length beyond it
        float yaw = 0;
        uint32_t poly = 0;
        int32_t corridor = -1;
        int16_t surface = -1;
        uint8_t flags = 0;
        uint8_t cornerFlags = 0;  // whether the corner is the end, and whether it is due to be found again
        float flatY = 0;          // the height of `poly` where it is flat, NaN where it is not
        float watchBelow = 0;     // the watch's mark (0: none): read where the distance is written
    };
    static_assert(sizeof(Hot) == 64);
    std::vector<Hot> hot_;
    std::vector<uint32_t> generation_;
    // Per agent slot, what a check of an id and a read of the remaining distance need, apart from the
    // records: the people read it for every walker every frame, and 8 bytes a slot stay in cache where
    // the 64-byte records do not.
    struct Reading {
        uint32_t generation = 0;  // the slot's generation while an agent lives there, else 0
        float remaining = 0;      // |pos - corner| + cornerRest, kept after every move
    };
    std::vector<Reading> reads_;
    std::vector<uint32_t> watchTag_;  // per agent slot, the tag its watch passes
    Watcher watcher_ = nullptr;
    void* watcherContext_ = nullptr;
    std::vector<NavPathStatus> status_;
    std::vector<Vec3> destination_;
    std::vector<NavAgentParams> params_;
    std::vector<int32_t> activeSlot_;
    // The end of each agent's path (x, z, as its corridor's target), beside the records: the arrival test
    // of a walker on its last leg reads it every frame, and a corridor is a cache line elsewhere.
    struct GroundPoint {
        float x = 0, z = 0;
    };
    std::vector<GroundPoint> end_;
    std::vector<uint32_t> freeSlots_;

    std::vector<Corridor> corridors_;
    std::vector<int32_t> freeCorridors_;
    size_t reservedPolys_ = 0;  // room of a reserved corridor (0 before Reserve: corridors grow as planned)

    // Per walker, sized ahead so that Update never grows them. active_ is the walkers' slots in the
    // order they started walking: avoidance sums its pushes in that order. walkOrder_ is the order the
    // walker phases visit them in (slot order when they are many, so that the records stream from
    // memory), orderOf_ each walker's place there; steer_ to steerIsEnd_ and walkerPush_ are in that
    // order, arrived_ and walkerNear_ in active_'s.
    std::vector<uint32_t> active_;
    std::vector<uint32_t> walkOrder_, orderOf_;
    std::vector<Vec3> steer_, desired_;
    std::vector<float> steerDist_;
    std::vector<uint8_t> steerIsEnd_, arrived_;
    std::vector<uint32_t> hashKey_, sorted_, bucketStart_, bucketFill_;
    // What avoidance reads of a walker: in walker order (copied out in the corner phase, which reads the
    // records anyway), then gathered in cell order (sorted_) one array per field, so that a run of a
    // walker's neighbours is a contiguous slice of each and avoidance over it is vector code.
    struct Neighbour {
        float x, z, vx, vz, radius, speed;
        int32_t priority;
        uint32_t slot;
    };
    std::vector<Neighbour> walkerNear_;
    std::vector<float> nearX_, nearZ_, nearVx_, nearVz_, nearRadius_, nearSpeed_;
    std::vector<int32_t> nearPriority_, nearSlot_;
    std::vector<float> pushX_, pushZ_;  // avoidance's push on each, in cell order
    struct Push {
        float x, z;
    };
    std::vector<Push> walkerPush_;  // the same, back in walkOrder_'s order for the move
    std::vector<uint32_t> moved_;
    std::vector<MovedPose> movedPoses_;

    std::vector<SurfaceEdges> polyEdges_;  // by surface, rebuilt when the navmesh changes
    std::vector<uint32_t> pathScratch_;
    std::vector<float> straightScratch_;  // a whole straight path, before it goes into its corridor
    std::vector<unsigned char> straightFlagScratch_;
};

}  // namespace engine
