#include "engine/nav/nav_agent_system.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

static_assert(std::is_same_v<dtPolyRef, uint32_t>, "corridors store 32-bit Detour polygon references");

namespace {

enum AgentFlag : uint8_t {
    kAlive = 1 << 0,  // NavAgentSystem::kAliveFlag
    kEnabled = 1 << 1,
    kOnMesh = 1 << 2,
    kStopped = 1 << 3,
    kHasPath = 1 << 4,
};

enum CornerFlag : uint8_t {
    kCornerEnd = 1 << 0,     // the corner is the path's end
    kCornerDue = 1 << 1,     // find the corner again after this step (reached, passed, new polygon)
    kCornerReplan = 1 << 2,  // the corridor was planned again: string-pull all of it
    kCornerPushed = 1 << 3,  // avoidance pushed the walker since its corner was last found
};

// Placing an agent (create, warp, enable): callers pass y = 0 while the ground is at ~5.2, and an area
// rises from -10, so the vertical reach is wide; across, only a slip off the coast is forgiven.
constexpr Vec3 kPlaceExtents{2.0f, 10.0f, 2.0f};
// Destinations are looked for near first, then wider: a point out at sea still gives a partial path
// to the nearest coast; nothing within 25 wu is Invalid.
constexpr Vec3 kDestinationNear{2.0f, 10.0f, 2.0f};
constexpr Vec3 kDestinationFar{25.0f, 10.0f, 25.0f};
// A destination this close (across) to the mesh still counts as on it: the coast is eroded by the
// build's agent radius (0.3 wu), so points on the beach give complete paths.
constexpr float kOnMeshTolerance = 0.5f;
// Longest polygon path one SetDestination plans; a 190 wu country has a few thousand polygons.
constexpr int kMaxPathPolys = 8192;
// Room a corridor keeps beyond its planned length for polygons picked up when a walker is pushed off
// its path; a corridor that still runs out is planned again from where the walker stands.
constexpr int kCorridorSlack = 64;
// Most corners a corridor's straight path can have: one per portal, plus its start and end.
constexpr size_t kMaxStraight = kMaxPathPolys + kCorridorSlack + 2;
// Corners a reserved corridor keeps room for. A straight path has far fewer corners than polygons (at
// most 12 for 45 polygons across France), so its corners are stored by their count, not by the
// corridor's length; a path with more makes room then.
constexpr size_t kReservedCorners = 32;
// Room for corners a corridor keeps beyond its planned ones, for a re-plan in the frame step after the
// walker was pushed or took in polygons (the step grows it only past that).
constexpr size_t kCornerSlack = 16;
// How many walkers ahead the frame step asks for a walker's records.
constexpr size_t kPrefetchAhead = 8;
// The walker phases go in slot order when at least one agent in this many walks (see Update).
constexpr size_t kSlotOrderShare = 4;
// Corners fetched when a walker's next corner is found again: the start point plus the next two turns.
constexpr int kSteerCorners = 3;
// A walker's next corner is found again every this many frames (staggered by slot, so each frame
// looks at 1/16 of the walkers) if it may have left the straight line to it, and at once when it is
// reached or passed, or when the walker enters another polygon off that line. In between it walks
// straight at it. In a crowd nearly every walker is pushed, so this period sets the cost of the looks:
// at 16,000 alive, 1,150 looks a frame with a period of 8 frames, about half as many with 16.
constexpr uint32_t kCornerRefreshFrames = 16;
// A corner found again is the planned corner it lies this close to (both are portal vertices, so a
// walker on its path finds the same point); none of the next few means the path changed.
constexpr float kCornerMatch = 1e-3f;
constexpr int kCornerSearch = 4;
constexpr float kHeadingStraight = 0.999f;  // cosine of the angle between velocity and corner
constexpr int kMaxVisited = 16;
// [wu] A step's end this far inside every edge of its polygon, or outside one, is told in or out from
// the edges' lines; closer to an edge, Detour's own test decides.
constexpr float kEdgeMargin = 1e-3f;
constexpr float kMinCornerDistance = 0.01f;
constexpr float kArriveEpsilon = 0.01f;
// Local avoidance among walkers: a grid of cells at least 2 wu wide, looked up 3 x 3 around each walker.
constexpr float kHashCell = 2.0f;
constexpr float kPersonalSpace = 0.2f;  // Gap kept beyond the two radii.
constexpr float kHorizon = 1.0f;        // [s] How far ahead a coming collision is avoided.
constexpr float kSeparationWeight = 1.5f;
constexpr float kAvoidWeight = 1.0f;
// Candidates are sorted out this many at once; the cell-order arrays have that much room past the end.
constexpr uint32_t kNearLanes = 4;
// Walkers whose facings are worked out together, four at a time, after their moves.
constexpr size_t kTurnBatch = 16;
// Pairs gathered before the pair step runs over them four at a time.
constexpr int kPairBatch = 128;
// [wu^2] Slack on the squared miss distance when candidates on a collision course are sorted out: far
// more than the rounding of the division-free test, so that no pair the pair step acts on is left out.
constexpr float kCourseMargin = 1e-2f;

// Four lanes of floats for avoidance, with a mask per lane. Every operation is the IEEE one of the
// scalar code (no fused multiply-add, no reciprocal estimate), so a lane gives the scalar result bit
// for bit: the pair step can run four pairs at once and push exactly as it did one pair at a time.
#if defined(__SSE2__)
struct F4 {
    __m128 v;
};
struct M4 {
    __m128 v;
};
inline F4 Splat(float x) { return {_mm_set1_ps(x)}; }
inline F4 Load(const float* p) { return {_mm_loadu_ps(p)}; }
inline void Store(float* p, F4 a) { _mm_storeu_ps(p, a.v); }
inline F4 operator+(F4 a, F4 b) { return {_mm_add_ps(a.v, b.v)}; }
inline F4 operator-(F4 a, F4 b) { return {_mm_sub_ps(a.v, b.v)}; }
inline F4 operator*(F4 a, F4 b) { return {_mm_mul_ps(a.v, b.v)}; }
inline F4 operator/(F4 a, F4 b) { return {_mm_div_ps(a.v, b.v)}; }
inline F4 operator-(F4 a) { return {_mm_xor_ps(a.v, _mm_set1_ps(-0.0f))}; }
inline F4 Sqrt(F4 a) { return {_mm_sqrt_ps(a.v)}; }
inline F4 Abs(F4 a) { return {_mm_andnot_ps(_mm_set1_ps(-0.0f), a.v)}; }
inline M4 operator<(F4 a, F4 b) { return {_mm_cmplt_ps(a.v, b.v)}; }
inline M4 operator<=(F4 a, F4 b) { return {_mm_cmple_ps(a.v, b.v)}; }
inline M4 operator>(F4 a, F4 b) { return {_mm_cmpgt_ps(a.v, b.v)}; }
inline M4 operator>=(F4 a, F4 b) { return {_mm_cmpge_ps(a.v, b.v)}; }
inline M4 operator==(F4 a, F4 b) { return {_mm_cmpeq_ps(a.v, b.v)}; }
inline M4 operator&(M4 a, M4 b) { return {_mm_and_ps(a.v, b.v)}; }
inline M4 operator|(M4 a, M4 b) { return {_mm_or_ps(a.v, b.v)}; }
inline M4 operator!(M4 a) { return {_mm_xor_ps(a.v, _mm_castsi128_ps(_mm_set1_epi32(-1)))}; }
inline F4 Select(M4 m, F4 a, F4 b) { return {_mm_or_ps(_mm_and_ps(m.v, a.v), _mm_andnot_ps(m.v, b.v))}; }
inline F4 Keep(M4 m, F4 a) { return {_mm_and_ps(m.v, a.v)}; }  // +0 where the mask is off
inline int Bits(M4 m) { return _mm_movemask_ps(m.v); }
#else
struct F4 {
    float v[4];
};
struct M4 {
    bool v[4];
};
template <class R, class Op>
inline R Lanes(Op op) {
    R r;
    for (int k = 0; k < 4; ++k) r.v[k] = op(k);
    return r;
}
inline F4 Splat(float x) { return Lanes<F4>([&](int) { return x; }); }
inline F4 Load(const float* p) { return Lanes<F4>([&](int k) { return p[k]; }); }
inline void Store(float* p, F4 a) { std::copy_n(a.v, 4, p); }
inline F4 operator+(F4 a, F4 b) { return Lanes<F4>([&](int k) { return a.v[k] + b.v[k]; }); }
inline F4 operator-(F4 a, F4 b) { return Lanes<F4>([&](int k) { return a.v[k] - b.v[k]; }); }
inline F4 operator*(F4 a, F4 b) { return Lanes<F4>([&](int k) { return a.v[k] * b.v[k]; }); }
inline F4 operator/(F4 a, F4 b) { return Lanes<F4>([&](int k) { return a.v[k] / b.v[k]; }); }
inline F4 operator-(F4 a) { return Lanes<F4>([&](int k) { return -a.v[k]; }); }
inline F4 Sqrt(F4 a) { return Lanes<F4>([&](int k) { return std::sqrt(a.v[k]); }); }
inline F4 Abs(F4 a) { return Lanes<F4>([&](int k) { return std::fabs(a.v[k]); }); }
inline M4 operator<(F4 a, F4 b) { return Lanes<M4>([&](int k) { return a.v[k] < b.v[k]; }); }
inline M4 operator<=(F4 a, F4 b) { return Lanes<M4>([&](int k) { return a.v[k] <= b.v[k]; }); }
inline M4 operator>(F4 a, F4 b) { return Lanes<M4>([&](int k) { return a.v[k] > b.v[k]; }); }
inline M4 operator>=(F4 a, F4 b) { return Lanes<M4>([&](int k) { return a.v[k] >= b.v[k]; }); }
inline M4 operator==(F4 a, F4 b) { return Lanes<M4>([&](int k) { return a.v[k] == b.v[k]; }); }
inline M4 operator&(M4 a, M4 b) { return Lanes<M4>([&](int k) { return a.v[k] && b.v[k]; }); }
inline M4 operator|(M4 a, M4 b) { return Lanes<M4>([&](int k) { return a.v[k] || b.v[k]; }); }
inline M4 operator!(M4 a) { return Lanes<M4>([&](int k) { return !a.v[k]; }); }
inline F4 Select(M4 m, F4 a, F4 b) { return Lanes<F4>([&](int k) { return m.v[k] ? a.v[k] : b.v[k]; }); }
inline F4 Keep(M4 m, F4 a) { return Lanes<F4>([&](int k) { return m.v[k] ? a.v[k] : 0.0f; }); }
inline int Bits(M4 m) { return m.v[0] | m.v[1] << 1 | m.v[2] << 2 | m.v[3] << 3; }
#endif

// Whether a walker may have left the straight line to its corner since the corner was found: it was
// pushed, or it is not yet heading straight at it (turning within its acceleration after a corner).
// A walker on that line sees the same corner (the line lies in the polygons it crosses, and a new
// polygon has the corner found again anyway), so the periodic look is skipped for it.
bool WanderedOffLine(uint8_t cornerFlags, Vec3 pos, Vec3 vel, Vec3 corner) {
    if (cornerFlags & kCornerPushed) return true;
    const float dx = corner.x - pos.x, dz = corner.z - pos.z;
    const float along = vel.x * dx + vel.z * dz;
    const float v2 = vel.x * vel.x + vel.z * vel.z, d2 = dx * dx + dz * dz;
    return !(along > 0 && along * along >= kHeadingStraight * kHeadingStraight * v2 * d2);
}

float Dist2D(Vec3 a, Vec3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

uint32_t NextPow2(uint32_t v) {
    uint32_t p = 1;
    while (p < v) p <<= 1;
    return p;
}

const dtQueryFilter& WalkFilter() {
    static const dtQueryFilter filter;  // Default: every polygon, cost by distance. Immutable.
    return filter;
}

// [Units: degrees] atan2(x, z), within 0.001 degrees: a polynomial for the arctangent on [0, 1] (max
// error 1e-5 rad) folded into the octants, instead of a library call per walker per frame. Not for
// (0, 0): walkers turn only while moving. Four walkers at a time.
F4 HeadingDegrees(F4 x, F4 z) {
    const F4 zero = Splat(0.0f);
    const F4 ax = Abs(x), az = Abs(z);
    const F4 lo = Select(az < ax, az, ax), hi = Select(ax < az, az, ax);  // std::min, std::max
    const F4 t = lo / hi;
    const F4 s = t * t;
    F4 r = t * (Splat(0.9998660f) +
                s * (Splat(-0.3302995f) + s * (Splat(0.1801410f) + s * (Splat(-0.0851330f) + s * Splat(0.0208351f)))));
    r = Select(ax > az, Splat(0.5f * kPi) - r, r);
    r = Select(z < zero, Splat(kPi) - r, r);
    return Select(x < zero, -r, r) * Splat(kRad2Deg);
}

float TurnTowards(float current, float target, float maxStep) {
    // Facing and heading are both within about a turn of [-180, 180]: the wrap is rarely needed.
    float delta = target - current;
    if (delta > 180.0f || delta < -180.0f) delta = std::remainder(delta, 360.0f);
    if (std::fabs(delta) <= maxStep) return target;
    return current + (delta > 0 ? maxStep : -maxStep);
}

}  // namespace

NavAgentSystem::NavAgentSystem(NavMesh& navMesh)
    : navMesh_(navMesh),
      revision_(navMesh.Revision()),
      removalRevision_(navMesh.RemovalRevision()),
      pathScratch_(kMaxPathPolys),
      straightScratch_(kMaxStraight * 3),
      straightFlagScratch_(kMaxStraight) {
    static_assert(kAlive == kAliveFlag);
    BuildPolyEdges();
}

NavAgentSystem::~NavAgentSystem() = default;

// ---- Slots and ids ----

bool NavAgentSystem::IsValid(NavAgentId id) const {
    return Live(id);
}

NavAgentId NavAgentSystem::IdAt(uint32_t index) const {
    if (index >= generation_.size() || !(hot_[index].flags & kAlive)) return {};
    return {index, generation_[index]};
}

NavAgentId NavAgentSystem::Create(Vec3 position, const NavAgentParams& params) {
    SyncSurface();
    uint32_t a;
    if (!freeSlots_.empty()) {
        a = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        a = static_cast<uint32_t>(generation_.size());
        generation_.push_back(1);
        hot_.emplace_back();
        status_.push_back(NavPathStatus::Invalid);
        destination_.emplace_back();
        params_.emplace_back();
        activeSlot_.push_back(-1);
        end_.emplace_back();
        reads_.emplace_back();
        watchTag_.push_back(0);
        // After a Reserve, every agent slot brings a walker's room with it: however many of them walk
        // at once, a new walker finds its corridor ready.
        if (reservedPolys_ > 0 && corridors_.size() < generation_.size()) AddReservedCorridor();
    }
    hot_[a].flags = kAlive | kEnabled;
    hot_[a].watchBelow = 0;
    reads_[a].generation = generation_[a];
    status_[a] = NavPathStatus::Invalid;
    hot_[a].vel = {};
    hot_[a].yaw = 0;
    SetRemaining(a, 0);
    hot_[a].cornerFlags = 0;
    SetParams({a, generation_[a]}, params);
    Place(a, position);
    destination_[a] = hot_[a].pos;
    ++agentCount_;
    return {a, generation_[a]};
}

void NavAgentSystem::Release(NavAgentId id) {
    if (!Live(id)) return;
    uint32_t a = id.index;
    DropPath(a);
    hot_[a].flags = 0;
    reads_[a].generation = 0;
    hot_[a].surface = -1;
    hot_[a].poly = 0;
    if (++generation_[a] == 0) generation_[a] = 1;  // 0 means "none"
    freeSlots_.push_back(a);
    --agentCount_;
}

// ---- Watches ----

bool NavAgentSystem::Watch(NavAgentId id, float below, uint32_t tag) {
    if (!Live(id) || !(below > 0)) return false;
    if (reads_[id.index].remaining < below) return false;
    hot_[id.index].watchBelow = below;
    watchTag_[id.index] = tag;
    return true;
}

void NavAgentSystem::Trip(uint32_t a) {
    hot_[a].watchBelow = 0;
    if (watcher_) watcher_(watcherContext_, watchTag_[a]);
}

// ---- Surface changes ----

void NavAgentSystem::SyncSurface() {
    if (revision_ == navMesh_.Revision()) return;
    bool removed = removalRevision_ != navMesh_.RemovalRevision();
    revision_ = navMesh_.Revision();
    removalRevision_ = navMesh_.RemovalRevision();
    BuildPolyEdges();
    for (uint32_t a = 0; a < generation_.size(); ++a) {
        if (!(hot_[a].flags & kAlive)) continue;
        if (removed) {
            // The polygons these agents stood on are gone with their data.
            DropPath(a);
            hot_[a].flags &= static_cast<uint8_t>(~kOnMesh);
            hot_[a].surface = -1;
            hot_[a].poly = 0;
        }
        // Agents waiting off the mesh (e.g. placed before their level's navmesh was added) land now.
        if ((hot_[a].flags & kEnabled) && !(hot_[a].flags & kOnMesh)) Place(a, hot_[a].pos);
    }
}

bool NavAgentSystem::Place(uint32_t a, Vec3 position) {
    NavMesh::Nearest n = navMesh_.FindNearest(position, kPlaceExtents);
    hot_[a].vel = {};
    if (n.surface < 0) {
        hot_[a].pos = position;
        hot_[a].flags &= static_cast<uint8_t>(~kOnMesh);
        hot_[a].surface = -1;
        hot_[a].poly = 0;
        return false;
    }
    hot_[a].pos = n.point;
    hot_[a].flags |= kOnMesh;
    hot_[a].surface = static_cast<int16_t>(n.surface);
    hot_[a].poly = n.poly;
    hot_[a].flatY = FlatHeight(n.surface, n.poly);
    return true;
}

void NavAgentSystem::BuildPolyEdges() {
    polyEdges_.resize(static_cast<size_t>(navMesh_.SurfaceCount()));
    for (int s = 0; s < navMesh_.SurfaceCount(); ++s) {
        const dtNavMesh* mesh = navMesh_.DetourMesh(s);
        SurfaceEdges& se = polyEdges_[static_cast<size_t>(s)];
        se.tileBase.assign(static_cast<size_t>(mesh->getMaxTiles()), 0);
        se.polys.clear();
        for (int t = 0; t < mesh->getMaxTiles(); ++t) {
            const dtMeshTile* tile = mesh->getTile(t);
            if (!tile->header) continue;
            se.tileBase[static_cast<size_t>(t)] = static_cast<uint32_t>(se.polys.size());
            for (int i = 0; i < tile->header->polyCount; ++i) se.polys.push_back(MakePolyEdges(*tile, tile->polys[i]));
        }
    }
}

NavAgentSystem::PolyEdges NavAgentSystem::MakePolyEdges(const dtMeshTile& tile, const dtPoly& poly) {
    PolyEdges e;
    const int n = poly.vertCount;
    if (poly.getType() != DT_POLYTYPE_GROUND || n < 3) return e;
    auto x = [&](int i) { return static_cast<double>(tile.verts[poly.verts[i % n] * 3]); };
    auto z = [&](int i) { return static_cast<double>(tile.verts[poly.verts[i % n] * 3 + 2]); };
    double area2 = 0;
    for (int i = 0; i < n; ++i) area2 += x(i) * z(i + 1) - x(i + 1) * z(i);
    if (area2 == 0) return e;
    const double turn = area2 > 0 ? 1.0 : -1.0;
    for (int i = 0; i < n; ++i) {
        const double ex = x(i + 1) - x(i), ez = z(i + 1) - z(i), len = std::hypot(ex, ez);
        if (len < 1e-6) return e;
        const double nx = -ez / len * turn, nz = ex / len * turn, c = nx * x(i) + nz * z(i);
        // Only a convex polygon is the meet of its edges' inner sides.
        for (int k = 0; k < n; ++k)
            if (nx * x(k) + nz * z(k) - c < -1e-6) return e;
        e.nx[i] = static_cast<float>(nx);
        e.nz[i] = static_cast<float>(nz);
        e.c[i] = static_cast<float>(c);
    }
    e.usable = true;
    return e;
}

bool NavAgentSystem::StaysInPoly(int surface, uint32_t poly, Vec3 to, float* result, uint32_t* visited,
                                 int& nvisited) const {
    // What moveAlongSurface answers when the step ends inside the polygon it starts in (most steps,
    // the polygons being large), without setting up its search. Detour's crossing test decides; a point
    // further than kEdgeMargin inside every edge, or outside one, gets its answer from the edges' lines
    // alone (their rounding is a thousandth of the margin, so the answer is the crossing test's).
    const dtNavMesh* mesh = navMesh_.DetourMesh(surface);
    unsigned int salt = 0, it = 0, ip = 0;
    mesh->decodePolyId(poly, salt, it, ip);
    const SurfaceEdges& se = polyEdges_[static_cast<size_t>(surface)];
    const PolyEdges& e = se.polys[se.tileBase[it] + ip];
    bool decided = false;
    if (e.usable) {
        const F4 px = Splat(to.x), pz = Splat(to.z), margin = Splat(kEdgeMargin);
        const F4 d0 = Load(e.nx) * px + Load(e.nz) * pz - Load(e.c);
        const F4 d1 = Load(e.nx + 4) * px + Load(e.nz + 4) * pz - Load(e.c + 4);
        if (Bits((d0 <= -margin) | (d1 <= -margin))) return false;
        decided = (Bits((d0 >= margin) & (d1 >= margin)) == 0xF);
    }
    if (!decided) {
        const dtMeshTile* tile = nullptr;
        const dtPoly* p = nullptr;
        mesh->getTileAndPolyByRefUnsafe(poly, &tile, &p);
        float verts[DT_VERTS_PER_POLYGON * 3];
        for (int i = 0; i < p->vertCount; ++i) std::copy_n(&tile->verts[p->verts[i] * 3], 3, verts + i * 3);
        if (!dtPointInPolygon(&to.x, verts, p->vertCount)) return false;
    }
    std::copy_n(&to.x, 3, result);
    visited[0] = poly;
    nvisited = 1;
    return true;
}

float NavAgentSystem::FlatHeight(int surface, uint32_t poly) const {
    // Flat ground gives flat polygons: a walker on one needs no height query per step.
    const dtMeshTile* tile = nullptr;
    const dtPoly* p = nullptr;
    navMesh_.DetourMesh(surface)->getTileAndPolyByRefUnsafe(poly, &tile, &p);
    const float y = tile->verts[p->verts[0] * 3 + 1];
    for (int i = 1; i < p->vertCount; ++i)
        if (tile->verts[p->verts[i] * 3 + 1] != y) return std::numeric_limits<float>::quiet_NaN();
    if (tile->detailMeshes) {
        const dtPolyDetail& d = tile->detailMeshes[p - tile->polys];
        for (int j = 0; j < d.vertCount; ++j)
            if (tile->detailVerts[(d.vertBase + static_cast<unsigned>(j)) * 3 + 1] != y)
                return std::numeric_limits<float>::quiet_NaN();
    }
    return y;
}

// ---- Walkers and corridors ----

void NavAgentSystem::EnsureWalkerCapacity(size_t n) {
    if (steer_.size() >= n) return;
    size_t cap = NextPow2(static_cast<uint32_t>(std::max<size_t>(n, 64)));
    active_.reserve(cap);
    steer_.resize(cap);
    desired_.resize(cap);
    steerDist_.resize(cap);
    steerIsEnd_.resize(cap);
    arrived_.resize(cap);
    hashKey_.resize(cap);
    sorted_.resize(cap);
    walkOrder_.resize(cap);
    orderOf_.resize(cap);
    walkerNear_.resize(cap);
    for (auto* v : {&nearX_, &nearZ_, &nearVx_, &nearVz_, &nearRadius_, &nearSpeed_, &pushX_, &pushZ_})
        v->resize(cap + kNearLanes);
    nearPriority_.resize(cap + kNearLanes);
    nearSlot_.resize(cap + kNearLanes);
    walkerPush_.resize(cap);
    moved_.reserve(cap);
    movedPoses_.reserve(cap);
    // Cells of the avoidance grid: four per walker at most.
    bucketStart_.resize(cap * 4 + 1);
    bucketFill_.resize(cap * 4);
}

void NavAgentSystem::Activate(uint32_t a) {
    if (activeSlot_[a] >= 0) return;
    EnsureWalkerCapacity(active_.size() + 1);
    activeSlot_[a] = static_cast<int32_t>(active_.size());
    active_.push_back(a);
}

void NavAgentSystem::Deactivate(uint32_t a) {
    int32_t k = activeSlot_[a];
    if (k < 0) return;
    uint32_t last = active_.back();
    active_[static_cast<size_t>(k)] = last;
    activeSlot_[last] = k;
    active_.pop_back();
    activeSlot_[a] = -1;
}

void NavAgentSystem::Reserve(size_t walkers, int pathPolys) {
    // The walker arrays are not sized by the agents: their size sets the avoidance grid's cell budget.
    EnsureWalkerCapacity(walkers);
    reservedPolys_ = std::max(reservedPolys_,
                              static_cast<size_t>(std::clamp(pathPolys, 1, kMaxPathPolys) + kCorridorSlack));
    for (Corridor& c : corridors_) SizeReserved(c);
    while (corridors_.size() < std::max(walkers, generation_.size())) AddReservedCorridor();
}

void NavAgentSystem::SizeReserved(Corridor& c) const {
    if (c.polys.size() < reservedPolys_) c.polys.resize(reservedPolys_);
    if (c.corners.size() < kReservedCorners) c.corners.resize(kReservedCorners);
}

void NavAgentSystem::AddReservedCorridor() {
    if (corridors_.size() == corridors_.capacity()) {
        const size_t grown = std::max<size_t>(64, corridors_.size() * 2);
        corridors_.reserve(grown);
        freeCorridors_.reserve(grown);
    }
    freeCorridors_.push_back(static_cast<int32_t>(corridors_.size()));
    SizeReserved(corridors_.emplace_back());
}

int NavAgentSystem::AcquireCorridor() {
    if (!freeCorridors_.empty()) {
        int c = freeCorridors_.back();
        freeCorridors_.pop_back();
        return c;
    }
    corridors_.emplace_back();
    freeCorridors_.reserve(corridors_.size());  // so that arrivals in Update never grow it
    return static_cast<int>(corridors_.size() - 1);
}

void NavAgentSystem::ReleaseCorridor(uint32_t a) {
    if (hot_[a].corridor < 0) return;
    corridors_[static_cast<size_t>(hot_[a].corridor)].count = 0;
    freeCorridors_.push_back(hot_[a].corridor);
    hot_[a].corridor = -1;
}

void NavAgentSystem::DropPath(uint32_t a) {
    Deactivate(a);
    ReleaseCorridor(a);
    hot_[a].flags &= static_cast<uint8_t>(~kHasPath);
    hot_[a].vel = {};
    SetRemaining(a, 0);
    hot_[a].cornerFlags = 0;
}

// ---- Agent API ----

void NavAgentSystem::SetEnabled(NavAgentId id, bool enabled) {
    if (!Live(id)) return;
    SyncSurface();
    uint32_t a = id.index;
    if (enabled == bool(hot_[a].flags & kEnabled)) return;
    DropPath(a);
    if (enabled) {
        hot_[a].flags |= kEnabled;
        Place(a, hot_[a].pos);
    } else {
        hot_[a].flags &= static_cast<uint8_t>(~(kEnabled | kOnMesh));
        hot_[a].surface = -1;
        hot_[a].poly = 0;
    }
}

bool NavAgentSystem::IsEnabled(NavAgentId id) const {
    return Live(id) && (hot_[id.index].flags & kEnabled);
}

NavPathStatus NavAgentSystem::SetDestination(NavAgentId id, Vec3 destination) {
    if (!Live(id)) return NavPathStatus::Invalid;
    SyncSurface();
    uint32_t a = id.index;
    destination_[a] = destination;
    auto invalid = [&] {
        DropPath(a);
        status_[a] = NavPathStatus::Invalid;
        return NavPathStatus::Invalid;
    };
    if (!(hot_[a].flags & kEnabled) || !(hot_[a].flags & kOnMesh)) return invalid();

    const int s = hot_[a].surface;
    const dtNavMesh* mesh = navMesh_.DetourMesh(s);
    dtNavMeshQuery* query = navMesh_.DetourQuery(s);
    const dtQueryFilter& filter = WalkFilter();
    if (!mesh->isValidPolyRef(hot_[a].poly)) return invalid();

    // The destination on the agent's own navmesh: near first, then wider.
    dtPolyRef endRef = 0;
    float endPos[3];
    bool over = false;
    const float dest[3] = {destination.x, destination.y, destination.z};
    query->findNearestPoly(dest, &kDestinationNear.x, &filter, &endRef, endPos, &over);
    if (!endRef) query->findNearestPoly(dest, &kDestinationFar.x, &filter, &endRef, endPos, &over);
    if (!endRef) return invalid();

    int npath = 0;
    dtStatus st = query->findPath(hot_[a].poly, endRef, &hot_[a].pos.x, endPos, &filter, pathScratch_.data(),
                                  &npath, kMaxPathPolys);
    if (dtStatusFailed(st) || npath == 0) return invalid();

    bool reached = pathScratch_[static_cast<size_t>(npath - 1)] == endRef;
    float offMesh = std::hypot(endPos[0] - destination.x, endPos[2] - destination.z);
    Vec3 target{endPos[0], endPos[1], endPos[2]};
    if (!reached) {
        // The path stops on the polygon nearest the destination: walk to its closest point.
        float closest[3];
        query->closestPointOnPoly(pathScratch_[static_cast<size_t>(npath - 1)], endPos, closest, nullptr);
        target = {closest[0], closest[1], closest[2]};
    }
    NavPathStatus status =
        reached && offMesh <= kOnMeshTolerance ? NavPathStatus::Complete : NavPathStatus::Partial;

    if (hot_[a].corridor < 0) hot_[a].corridor = AcquireCorridor();
    Corridor& c = corridors_[static_cast<size_t>(hot_[a].corridor)];
    size_t need = static_cast<size_t>(npath + kCorridorSlack);
    if (c.polys.size() < need) c.polys.resize(need);
    std::copy_n(pathScratch_.begin(), npath, c.polys.begin());
    c.count = npath;
    c.target = target;
    c.targetRef = pathScratch_[static_cast<size_t>(npath - 1)];
    end_[a] = {target.x, target.z};
    PlanCorners(a, c);
    if (c.corners.size() < static_cast<size_t>(c.cornerCount) + kCornerSlack)
        c.corners.resize(std::max(kReservedCorners, static_cast<size_t>(c.cornerCount) + kCornerSlack));

    hot_[a].flags |= kHasPath;
    status_[a] = status;
    if (!(hot_[a].flags & kStopped)) Activate(a);
    return status;
}

bool NavAgentSystem::Warp(NavAgentId id, Vec3 position) {
    if (!Live(id)) return false;
    SyncSurface();
    uint32_t a = id.index;
    if (!(hot_[a].flags & kEnabled)) return false;
    DropPath(a);
    return Place(a, position);
}

void NavAgentSystem::ResetPath(NavAgentId id) {
    if (!Live(id)) return;
    DropPath(id.index);
}

void NavAgentSystem::SetStopped(NavAgentId id, bool stopped) {
    if (!Live(id)) return;
    SyncSurface();
    uint32_t a = id.index;
    if (stopped) {
        hot_[a].flags |= kStopped;
        Deactivate(a);
        hot_[a].vel = {};
    } else {
        hot_[a].flags &= static_cast<uint8_t>(~kStopped);
        if (hot_[a].flags & kHasPath) Activate(a);
    }
}

bool NavAgentSystem::IsStopped(NavAgentId id) const {
    return Live(id) && (hot_[id.index].flags & kStopped);
}

bool NavAgentSystem::IsOnNavMesh(NavAgentId id) const {
    return Live(id) && (hot_[id.index].flags & kOnMesh) && removalRevision_ == navMesh_.RemovalRevision();
}

bool NavAgentSystem::HasPath(NavAgentId id) const {
    return Live(id) && (hot_[id.index].flags & kHasPath) && removalRevision_ == navMesh_.RemovalRevision();
}

NavPathStatus NavAgentSystem::PathStatus(NavAgentId id) const {
    return Live(id) ? status_[id.index] : NavPathStatus::Invalid;
}

Vec3 NavAgentSystem::Destination(NavAgentId id) const {
    return Live(id) ? destination_[id.index] : Vec3{};
}
Vec3 NavAgentSystem::Position(NavAgentId id) const {
    return Live(id) ? hot_[id.index].pos : Vec3{};
}
Vec3 NavAgentSystem::Velocity(NavAgentId id) const {
    return Live(id) ? hot_[id.index].vel : Vec3{};
}
float NavAgentSystem::Yaw(NavAgentId id) const {
    return Live(id) ? hot_[id.index].yaw : 0.0f;
}

void NavAgentSystem::SetYaw(NavAgentId id, float degrees) {
    if (Live(id)) hot_[id.index].yaw = degrees;
}

const NavAgentParams& NavAgentSystem::Params(NavAgentId id) const {
    static const NavAgentParams kDefaults{};
    return Live(id) ? params_[id.index] : kDefaults;
}

void NavAgentSystem::SetParams(NavAgentId id, const NavAgentParams& params) {
    if (id.index >= generation_.size() || generation_[id.index] != id.generation) return;
    NavAgentParams p = params;
    p.radius = std::max(0.0f, p.radius);
    p.speed = std::max(0.0f, p.speed);
    p.acceleration = std::max(0.0f, p.acceleration);
    p.angularSpeed = std::max(0.0f, p.angularSpeed);
    p.stoppingDistance = std::max(0.0f, p.stoppingDistance);
    p.avoidancePriority = std::clamp(p.avoidancePriority, 0, 99);
    params_[id.index] = p;
}

// ---- Path geometry ----

int NavAgentSystem::FindCorners(uint32_t a, const Corridor& c, float* verts, unsigned char* flags) const {
    // findStraightPath stops when its buffer is full, and the corners it gave so far are the same as with
    // a larger one: a look asks for the start and the first turn only, and for one more turn when it
    // stands on the first, so that the funnel is not run on past the corner the walker needs.
    float v[kSteerCorners * 3];
    unsigned char f[kSteerCorners];
    int out = 0;
    for (int want = 2; want <= kSteerCorners && out == 0; ++want) {
        int n = 0;
        navMesh_.DetourQuery(hot_[a].surface)
            ->findStraightPath(&hot_[a].pos.x, &c.target.x, c.polys.data(), c.count, v, f, nullptr, &n, want);
        // Skip the start point and turns the walker already stands on; keep the end even when close.
        for (int i = 0; i < n; ++i) {
            bool end = f[i] & DT_STRAIGHTPATH_END;
            if (!end && ((f[i] & DT_STRAIGHTPATH_START) ||
                         Dist2D({v[i * 3], v[i * 3 + 1], v[i * 3 + 2]}, hot_[a].pos) < kMinCornerDistance))
                continue;
            std::copy_n(v + i * 3, 3, verts + out * 3);
            flags[out++] = f[i];
        }
        if (n < want) break;  // the whole path was given: asking for more finds nothing
    }
    return out;
}

void NavAgentSystem::PlanCorners(uint32_t a, Corridor& c) {
    int n = 0;
    const float* v = straightScratch_.data();
    const unsigned char* f = straightFlagScratch_.data();
    navMesh_.DetourQuery(hot_[a].surface)
        ->findStraightPath(&hot_[a].pos.x, &c.target.x, c.polys.data(), c.count, straightScratch_.data(),
                           straightFlagScratch_.data(), nullptr, &n, static_cast<int>(kMaxStraight));
    if (c.corners.size() < static_cast<size_t>(n)) c.corners.resize(static_cast<size_t>(n));
    c.cornerCount = n;
    if (n == 0) {
        c.nextCorner = 0;
        hot_[a].corner = c.target;
        hot_[a].cornerRest = 0;
        hot_[a].cornerFlags = kCornerEnd;
        SetRemaining(a, Dist2D(hot_[a].pos, c.target));
        return;
    }
    auto at = [&](int i) { return Vec3{v[i * 3], v[i * 3 + 1], v[i * 3 + 2]}; };
    // Lengths from each corner to the end; a path cut short goes on straight to the target.
    float rest = (f[n - 1] & DT_STRAIGHTPATH_END) ? 0.0f : Vec3::Distance(at(n - 1), c.target);
    for (int i = n - 1; i >= 0; --i) {
        c.corners[static_cast<size_t>(i)] = {at(i), rest, f[i]};
        if (i > 0) rest += Vec3::Distance(at(i - 1), at(i));
    }
    // Head for the first corner the walker does not stand on (the end even when close).
    int first = n - 1;
    for (int i = 0; i < n; ++i) {
        if ((f[i] & DT_STRAIGHTPATH_END) ||
            (!(f[i] & DT_STRAIGHTPATH_START) && Dist2D(at(i), hot_[a].pos) >= kMinCornerDistance)) {
            first = i;
            break;
        }
    }
    const Corridor::Corner& chosen = c.corners[static_cast<size_t>(first)];
    const bool end = chosen.flags & DT_STRAIGHTPATH_END;
    c.nextCorner = first;
    hot_[a].corner = chosen.pos;
    hot_[a].cornerRest = chosen.rest;
    hot_[a].cornerFlags = end ? kCornerEnd : 0;
    SetRemaining(a, Vec3::Distance(hot_[a].pos, hot_[a].corner) + hot_[a].cornerRest);
}

void NavAgentSystem::RefreshCorner(uint32_t a, Corridor& c) {
    if (hot_[a].cornerFlags & kCornerReplan) {
        PlanCorners(a, c);
        return;
    }
    float v[kSteerCorners * 3];
    unsigned char f[kSteerCorners];
    const int nc = FindCorners(a, c, v, f);
    if (nc == 0 || (f[0] & DT_STRAIGHTPATH_END)) {
        hot_[a].corner = nc == 0 ? c.target : Vec3{v[0], v[1], v[2]};
        hot_[a].cornerRest = 0;
        hot_[a].cornerFlags = kCornerEnd;
        return;
    }
    // On its path the walker finds a planned corner, and the path beyond it is the planned one.
    const Vec3 p{v[0], v[1], v[2]};
    const int lo = std::max(0, c.nextCorner - 1), hi = std::min(c.cornerCount, c.nextCorner + kCornerSearch);
    for (int j = lo; j < hi; ++j) {
        const Corridor::Corner& q = c.corners[static_cast<size_t>(j)];
        if (q.flags & DT_STRAIGHTPATH_END) break;
        if (std::fabs(q.pos.x - p.x) < kCornerMatch && std::fabs(q.pos.z - p.z) < kCornerMatch) {
            c.nextCorner = j;
            hot_[a].corner = p;
            hot_[a].cornerRest = q.rest;
            hot_[a].cornerFlags = 0;
            return;
        }
    }
    // Pushed off its path (or the corridor took in polygons it crossed): string-pull it all again.
    PlanCorners(a, c);
}

void NavAgentSystem::Replan(uint32_t a, Corridor& c) {
    dtNavMeshQuery* query = navMesh_.DetourQuery(hot_[a].surface);
    dtPolyRef endRef = c.targetRef;
    int n = 0;
    // Into the corridor's own storage: planning again never allocates.
    query->findPath(hot_[a].poly, endRef, &hot_[a].pos.x, &c.target.x, &WalkFilter(), c.polys.data(), &n,
                    static_cast<int>(c.polys.size()) - kCorridorSlack);
    if (n > 0) c.count = n;
}

// ---- Avoidance between two walkers ----

// One pair at a time: what PushPairs does four at a time, and what it leaves to this for the rare pairs
// on top of each other or meeting head on.
void NavAgentSystem::AvoidPair(uint32_t i, uint32_t j) {
    // Indices in cell order. The geometry is the same seen from either side, mirrored; each walker
    // weighs it by its own speed and by how much it gives way.
    struct Side {
        float x, z, vx, vz, radius, speed;
        int32_t priority, slot;
    };
    auto side = [&](uint32_t k) {
        return Side{nearX_[k],      nearZ_[k],     nearVx_[k],       nearVz_[k],
                    nearRadius_[k], nearSpeed_[k], nearPriority_[k], nearSlot_[k]};
    };
    const Side p = side(i), q = side(j);
    const float yieldP = p.priority > q.priority ? 1.0f : p.priority == q.priority ? 0.5f : 0.0f;
    const float yieldQ = 1.0f - yieldP;
    const float rx = q.x - p.x, rz = q.z - p.z;  // from p towards q
    const float d2 = rx * rx + rz * rz;
    // Squared distances are compared first: most pairs are neither too close nor on a collision
    // course, and they cost no square root or division.
    const float minDist = p.radius + q.radius + kPersonalSpace;
    const float minDist2 = minDist * minDist;
    if (d2 < minDist2) {
        const float d = std::sqrt(d2);
        float ux, uz;  // away from q, for p
        if (d > 1e-4f) {
            ux = -rx / d;
            uz = -rz / d;
        } else {  // On top of each other: split by slot order, deterministically.
            ux = p.slot < q.slot ? 1.0f : -1.0f;
            uz = 0;
        }
        const float w = (minDist - d) / minDist * kSeparationWeight;
        pushX_[i] += ux * w * p.speed * yieldP;
        pushZ_[i] += uz * w * p.speed * yieldP;
        pushX_[j] -= ux * w * q.speed * yieldQ;
        pushZ_[j] -= uz * w * q.speed * yieldQ;
    }
    // Closest approach of the two, at their current velocities.
    const float wx = p.vx - q.vx, wz = p.vz - q.vz;
    const float w2 = wx * wx + wz * wz;
    if (w2 < 1e-6f) return;
    const float closing = rx * wx + rz * wz;
    if (closing <= 0) return;  // moving apart
    const float t = closing / w2;
    if (t >= kHorizon) return;
    const float sx = rx - wx * t, sz = rz - wz * t;  // q minus p at time t
    const float sd2 = sx * sx + sz * sz;
    if (sd2 >= minDist2) return;
    const float sd = std::sqrt(sd2);
    const float w = (minDist - sd) / minDist * (1.0f - t / kHorizon) * kAvoidWeight;
    if (sd > 1e-3f) {
        pushX_[i] -= sx / sd * w * p.speed * yieldP;
        pushZ_[i] -= sz / sd * w * p.speed * yieldP;
        pushX_[j] += sx / sd * w * q.speed * yieldQ;
        pushZ_[j] += sz / sd * w * q.speed * yieldQ;
    } else {  // Head on: both turn to their own right.
        auto right = [](float vx, float vz, float& ux, float& uz) {
            const float vl = std::sqrt(vx * vx + vz * vz);
            ux = vl > 1e-4f ? -vz / vl : 1.0f;
            uz = vl > 1e-4f ? vx / vl : 0.0f;
        };
        float ux, uz;
        right(p.vx, p.vz, ux, uz);
        pushX_[i] += ux * w * p.speed * yieldP;
        pushZ_[i] += uz * w * p.speed * yieldP;
        right(q.vx, q.vz, ux, uz);
        pushX_[j] += ux * w * q.speed * yieldQ;
        pushZ_[j] += uz * w * q.speed * yieldQ;
    }
}

// The pairs that passed the test, with what the pair step reads of both sides, in the order they were
// found: the pushes are summed in that order, as when each pair was stepped as soon as it was found.
struct NavAgentSystem::PairBatch {
    int count = 0;
    uint32_t i[kPairBatch + kNearLanes], j[kPairBatch + kNearLanes];  // cell order
    // What each pair adds to the pushes of its two walkers: separation, then avoidance.
    float sepIx[kPairBatch + kNearLanes], sepIz[kPairBatch + kNearLanes];
    float sepJx[kPairBatch + kNearLanes], sepJz[kPairBatch + kNearLanes];
    float avIx[kPairBatch + kNearLanes], avIz[kPairBatch + kNearLanes];
    float avJx[kPairBatch + kNearLanes], avJz[kPairBatch + kNearLanes];
    uint8_t special[kPairBatch + kNearLanes];  // on top of each other or head on: stepped by AvoidPair itself
};

void NavAgentSystem::PushPairs(PairBatch& b) {
    // AvoidPair four pairs at a time, in the same operations.
    // Lanes past the count take the last pair again.
    for (int m = b.count; m % static_cast<int>(kNearLanes) != 0; ++m) b.i[m] = b.i[m - 1], b.j[m] = b.j[m - 1];
    for (int m = 0; m < b.count; m += static_cast<int>(kNearLanes)) {
        const uint32_t* is = b.i + m;
        const uint32_t* js = b.j + m;
        auto gather = [](const std::vector<float>& f, const uint32_t* k) {
            const float lanes[4] = {f[k[0]], f[k[1]], f[k[2]], f[k[3]]};
            return Load(lanes);
        };
        auto gatherInt = [](const std::vector<int32_t>& f, const uint32_t* k) {
            const float lanes[4] = {static_cast<float>(f[k[0]]), static_cast<float>(f[k[1]]),
                                    static_cast<float>(f[k[2]]), static_cast<float>(f[k[3]])};
            return Load(lanes);
        };
        const F4 px = gather(nearX_, is), pz = gather(nearZ_, is), pvx = gather(nearVx_, is), pvz = gather(nearVz_, is);
        const F4 qx = gather(nearX_, js), qz = gather(nearZ_, js), qvx = gather(nearVx_, js), qvz = gather(nearVz_, js);
        const F4 ps = gather(nearSpeed_, is), qs = gather(nearSpeed_, js);
        const F4 pp = gatherInt(nearPriority_, is), qp = gatherInt(nearPriority_, js);
        const F4 yieldP = Select(pp > qp, Splat(1.0f), Select(pp == qp, Splat(0.5f), Splat(0.0f)));
        const F4 yieldQ = Splat(1.0f) - yieldP;
        const F4 rx = qx - px, rz = qz - pz;
        const F4 d2 = rx * rx + rz * rz;
        const F4 minDist = (gather(nearRadius_, is) + gather(nearRadius_, js)) + Splat(kPersonalSpace);
        const F4 minDist2 = minDist * minDist;
        const M4 apart = d2 < minDist2;
        const F4 d = Sqrt(d2);
        const F4 ux = -rx / d, uz = -rz / d;
        const F4 ws = (minDist - d) / minDist * Splat(kSeparationWeight);
        Store(b.sepIx + m, Keep(apart, ux * ws * ps * yieldP));
        Store(b.sepIz + m, Keep(apart, uz * ws * ps * yieldP));
        Store(b.sepJx + m, Keep(apart, ux * ws * qs * yieldQ));
        Store(b.sepJz + m, Keep(apart, uz * ws * qs * yieldQ));
        const F4 wx = pvx - qvx, wz = pvz - qvz;
        const F4 w2 = wx * wx + wz * wz;
        const F4 closing = rx * wx + rz * wz;
        const F4 t = closing / w2;
        const F4 sx = rx - wx * t, sz = rz - wz * t;
        const F4 sd2 = sx * sx + sz * sz;
        const M4 coming = (w2 >= Splat(1e-6f)) & (closing > Splat(0.0f)) & (t < Splat(kHorizon)) & (sd2 < minDist2);
        const F4 sd = Sqrt(sd2);
        const F4 wa = (minDist - sd) / minDist * (Splat(1.0f) - t / Splat(kHorizon)) * Splat(kAvoidWeight);
        const F4 nx = sx / sd, nz = sz / sd;
        Store(b.avIx + m, Keep(coming, -(nx * wa * ps * yieldP)));
        Store(b.avIz + m, Keep(coming, -(nz * wa * ps * yieldP)));
        Store(b.avJx + m, Keep(coming, nx * wa * qs * yieldQ));
        Store(b.avJz + m, Keep(coming, nz * wa * qs * yieldQ));
        const int special = Bits((apart & !(d > Splat(1e-4f))) | (coming & !(sd > Splat(1e-3f))));
        for (int k = 0; k < 4; ++k) b.special[m + k] = static_cast<uint8_t>((special >> k) & 1);
    }
    for (int m = 0; m < b.count; ++m) {
        const uint32_t i = b.i[m], j = b.j[m];
        if (b.special[m]) {
            AvoidPair(i, j);
            continue;
        }
        pushX_[i] += b.sepIx[m];
        pushZ_[i] += b.sepIz[m];
        pushX_[j] -= b.sepJx[m];
        pushZ_[j] -= b.sepJz[m];
        pushX_[i] += b.avIx[m];
        pushZ_[i] += b.avIz[m];
        pushX_[j] += b.avJx[m];
        pushZ_[j] += b.avJz[m];
    }
    b.count = 0;
}

// ---- The frame step ----

void NavAgentSystem::Update(float dt) {
    moved_.clear();
    movedPoses_.clear();
    SyncSurface();
    if (!(dt > 0)) return;
    ++frame_;
    const size_t n = active_.size();
    if (n == 0) return;

    // The walker phases visit the walkers in slot order when they are many, so that the records stream
    // from memory; each walker moves on its own there, so the order changes nothing (avoidance keeps
    // the active list's). Few walkers among many agents go in the active list's order: looking through
    // every slot would cost the standing agents something per frame.
    const size_t slots = activeSlot_.size();
    if (n * kSlotOrderShare >= slots) {
        size_t j = 0;
        for (uint32_t a = 0; a < slots; ++a)
            if (activeSlot_[a] >= 0) walkOrder_[j++] = a;
    } else {
        std::copy_n(active_.begin(), n, walkOrder_.begin());
    }
    // Each walker phase asks for the records a few walkers ahead of the one it works on.
    auto ahead = [&](size_t j) {
        if (j + kPrefetchAhead < n) {
            const uint32_t b = walkOrder_[j + kPrefetchAhead];
            __builtin_prefetch(&hot_[b]);
            __builtin_prefetch(&params_[b]);
        }
    };

    // 1. Corners: the next point each walker heads for, and the velocity it wants; what avoidance reads
    //    of each walker is copied out here, while its records are at hand, and the walkers' box taken.
    float minX = hot_[active_[0]].pos.x, maxX = minX, minZ = hot_[active_[0]].pos.z, maxZ = minZ;
    for (size_t j = 0; j < n; ++j) {
        ahead(j);
        const uint32_t a = walkOrder_[j];
        const size_t k = static_cast<size_t>(activeSlot_[a]);
        orderOf_[k] = static_cast<uint32_t>(j);
        const NavAgentParams& p = params_[a];
        if ((frame_ + a) % kCornerRefreshFrames == 0 &&
            WanderedOffLine(hot_[a].cornerFlags, hot_[a].pos, hot_[a].vel, hot_[a].corner))
            RefreshCorner(a, corridors_[static_cast<size_t>(hot_[a].corridor)]);
        const Vec3 steer = hot_[a].corner;
        const bool isEnd = hot_[a].cornerFlags & kCornerEnd;
        float dist = Dist2D(steer, hot_[a].pos);
        steer_[j] = steer;
        steerIsEnd_[j] = isEnd;
        steerDist_[j] = dist;
        float speed = p.speed;
        if (isEnd && p.autoBraking) {
            // Brake so as to stop at the stopping distance: v = sqrt(2 a d).
            float d = std::max(0.0f, dist - p.stoppingDistance);
            speed = std::min(speed, std::sqrt(2.0f * p.acceleration * d) + 0.05f);
        }
        desired_[j] = dist > 1e-5f ? Vec3{(steer.x - hot_[a].pos.x) / dist * speed, 0,
                                          (steer.z - hot_[a].pos.z) / dist * speed}
                                   : Vec3{};
        const Vec3 q = hot_[a].pos;
        walkerNear_[k] = {q.x, q.z, hot_[a].vel.x, hot_[a].vel.z, p.radius, p.speed, p.avoidancePriority, a};
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minZ = std::min(minZ, q.z);
        maxZ = std::max(maxZ, q.z);
    }

    // 2. A grid of cells at least 2 wu wide over the walkers' bounding box, filled by a counting sort
    //    (cells row by row, so the three cells of a row next to a walker are one run). A box too
    //    large for the cell budget gets wider cells: more candidates, the same neighbours.
    const size_t maxCells = bucketFill_.size();
    float cell = kHashCell;
    size_t gw = 0, gh = 0;
    for (;;) {
        gw = static_cast<size_t>((maxX - minX) / cell) + 1;
        gh = static_cast<size_t>((maxZ - minZ) / cell) + 1;
        if (gw * gh <= maxCells) break;
        cell *= 1.5f;
    }
    const float inv = 1.0f / cell;
    auto cellX = [&](float x) { return std::min(static_cast<size_t>((x - minX) * inv), gw - 1); };
    auto cellZ = [&](float z) { return std::min(static_cast<size_t>((z - minZ) * inv), gh - 1); };
    const size_t cells = gw * gh;
    std::fill_n(bucketStart_.begin(), cells + 1, 0u);
    for (size_t k = 0; k < n; ++k) {
        hashKey_[k] = static_cast<uint32_t>(cellZ(walkerNear_[k].z) * gw + cellX(walkerNear_[k].x));
        ++bucketStart_[hashKey_[k] + 1];
    }
    for (size_t b = 0; b < cells; ++b) bucketStart_[b + 1] += bucketStart_[b];
    std::copy_n(bucketStart_.begin(), cells, bucketFill_.begin());
    for (size_t k = 0; k < n; ++k) sorted_[bucketFill_[hashKey_[k]]++] = static_cast<uint32_t>(k);
    // In cell order, a field to an array: neighbours are then contiguous, walkers visited one after
    // another share most of them, and the test of who is near enough to matter is vector code.
    for (size_t s = 0; s < n; ++s) {
        const Neighbour& o = walkerNear_[sorted_[s]];
        nearX_[s] = o.x;
        nearZ_[s] = o.z;
        nearVx_[s] = o.vx;
        nearVz_[s] = o.vz;
        nearRadius_[s] = o.radius;
        nearSpeed_[s] = o.speed;
        nearPriority_[s] = o.priority;
        nearSlot_[s] = static_cast<int32_t>(o.slot);
    }

    // 3. Avoidance among walkers: keep apart, and step aside from a collision coming within the
    //    horizon. The walker with the larger priority number gives way; equal ones share it. Each
    //    pair is looked at once, from the walker earlier in cell order, and pushes both: the rest of
    //    its own cell and the next cell of its row (one run), and the three cells of the next row.
    std::fill_n(pushX_.begin(), n, 0.0f);
    std::fill_n(pushZ_.begin(), n, 0.0f);
    PairBatch batch{};
    for (uint32_t self = 0; self < n; ++self) {
        const float mx = nearX_[self], mz = nearZ_[self], mvx = nearVx_[self], mvz = nearVz_[self];
        const float mr = nearRadius_[self];
        const size_t cx = cellX(mx), cz = cellZ(mz);
        const size_t x0 = cx > 0 ? cx - 1 : 0, x1 = std::min(cx + 1, gw - 1);
        uint32_t runs[2][2] = {{self + 1, bucketStart_[cz * gw + x1 + 1]}, {0, 0}};
        if (cz + 1 < gh)
            runs[1][0] = bucketStart_[(cz + 1) * gw + x0], runs[1][1] = bucketStart_[(cz + 1) * gw + x1 + 1];
        const F4 px = Splat(mx), pz = Splat(mz), pvx = Splat(mvx), pvz = Splat(mvz), pr = Splat(mr);
        for (const auto& run : runs) {
            // Most walkers of the cells around are too far, or neither too close nor on a collision
            // course: they are sorted out four at a time without a jump or a division, and only the rest
            // go to the pair step. The test lets through every pair the pair step would act on (a
            // collision course is taken with a margin over its rounding), so the pushes are the same as
            // if every pair within reach were looked at. Lanes past the run read the padding or walkers
            // of other cells and are masked off.
            for (uint32_t base = run[0]; base < run[1]; base += kNearLanes) {
                const F4 rx = Load(&nearX_[base]) - px, rz = Load(&nearZ_[base]) - pz;
                const F4 d2 = rx * rx + rz * rz;
                const F4 minDist = (pr + Load(&nearRadius_[base])) + Splat(kPersonalSpace);  // as the pair step
                const F4 minDist2 = minDist * minDist;
                const F4 wx = pvx - Load(&nearVx_[base]), wz = pvz - Load(&nearVz_[base]);
                const F4 w2 = wx * wx + wz * wz;
                const F4 closing = rx * wx + rz * wz;
                // Closest approach within the horizon nearer than minDist: |r|^2 - closing^2 / w^2.
                const M4 coming = (w2 >= Splat(1e-6f)) & (closing > Splat(0.0f)) & (closing < w2 * Splat(kHorizon)) &
                                  (d2 * w2 - closing * closing < (minDist2 + Splat(kCourseMargin)) * w2);
                const M4 matters = (d2 <= Splat(kHashCell * kHashCell)) & ((d2 < minDist2) | coming);
                const uint32_t left = run[1] - base;
                const unsigned bits =
                    static_cast<unsigned>(Bits(matters)) & (left >= kNearLanes ? 0xFu : (1u << left) - 1);
                // Every lane is written and only those that matter are kept: no jump on the mask.
                int m = batch.count;
                for (uint32_t k = 0; k < kNearLanes; ++k) {
                    batch.i[m] = self;
                    batch.j[m] = base + k;
                    m += static_cast<int>((bits >> k) & 1u);
                }
                batch.count = m;
                if (m > kPairBatch - static_cast<int>(kNearLanes)) PushPairs(batch);
            }
        }
    }
    PushPairs(batch);
    // The pushes back in the order of the walker phases, for the move.
    for (uint32_t s = 0; s < n; ++s) walkerPush_[orderOf_[sorted_[s]]] = {pushX_[s], pushZ_[s]};

    // 4. Integrate within the acceleration limit, move along the surface, turn, and see who arrived.
    std::fill_n(arrived_.begin(), n, uint8_t{0});
    for (size_t j0 = 0; j0 < n; j0 += kTurnBatch) {
        const size_t j1 = std::min(n, j0 + kTurnBatch);
        float vx[kTurnBatch] = {}, vz[kTurnBatch] = {}, heading[kTurnBatch];
        // The new velocities and where the steps end, four walkers at a time: the wanted velocity with the
        // push, held to the top speed, reached within the acceleration.
        float desX[kTurnBatch] = {}, desZ[kTurnBatch] = {}, velX[kTurnBatch] = {}, velZ[kTurnBatch] = {};
        float posX[kTurnBatch] = {}, posZ[kTurnBatch] = {}, top[kTurnBatch] = {}, accel[kTurnBatch] = {};
        float toX[kTurnBatch], toZ[kTurnBatch], steps[kTurnBatch];
        for (size_t j = j0; j < j1; ++j) {
            ahead(j);
            const uint32_t a = walkOrder_[j];
            const size_t c = j - j0;
            desX[c] = desired_[j].x + walkerPush_[j].x;
            desZ[c] = desired_[j].z + walkerPush_[j].z;
            velX[c] = hot_[a].vel.x, velZ[c] = hot_[a].vel.z;
            posX[c] = hot_[a].pos.x, posZ[c] = hot_[a].pos.z;
            top[c] = params_[a].speed, accel[c] = params_[a].acceleration;
        }
        for (size_t c = 0; c < j1 - j0; c += kNearLanes) {
            F4 dx = Load(desX + c), dz = Load(desZ + c);
            const F4 speed = Load(top + c), len = Sqrt(dx * dx + dz * dz);
            const M4 fast = (len > speed) & (len > Splat(0.0f));
            const F4 k = speed / len;
            dx = Select(fast, dx * k, dx);
            dz = Select(fast, dz * k, dz);
            const F4 v0x = Load(velX + c), v0z = Load(velZ + c);
            F4 dvx = dx - v0x, dvz = dz - v0z;
            const F4 dv = Sqrt(dvx * dvx + dvz * dvz), maxDv = Load(accel + c) * Splat(dt);
            const M4 hard = dv > maxDv;
            const F4 r = maxDv / dv;
            dvx = Select(hard, dvx * r, dvx);
            dvz = Select(hard, dvz * r, dvz);
            const F4 v1x = v0x + dvx, v1z = v0z + dvz;
            Store(vx + c, v1x);
            Store(vz + c, v1z);
            Store(toX + c, Load(posX + c) + v1x * Splat(dt));
            Store(toZ + c, Load(posZ + c) + v1z * Splat(dt));
            Store(steps + c, Sqrt(v1x * v1x + v1z * v1z) * Splat(dt));
        }
        for (size_t j = j0; j < j1; ++j) {
            if (j + kPrefetchAhead < n) __builtin_prefetch(&end_[walkOrder_[j + kPrefetchAhead]]);
            const uint32_t a = walkOrder_[j];
            const size_t c = j - j0;
            const NavAgentParams& p = params_[a];
            const Push push = walkerPush_[j];
            if (push.x != 0 || push.z != 0) hot_[a].cornerFlags |= kCornerPushed;
            const Vec3 v{vx[c], 0, vz[c]};
            Vec3 from = hot_[a].pos;
            Vec3 to{toX[c], from.y, toZ[c]};
            if (steerIsEnd_[j] && steps[c] >= steerDist_[j]) to = steer_[j];  // land on the end, do not overshoot

            float result[3];
            dtPolyRef visited[kMaxVisited];
            int nvisited = 0;
            dtNavMeshQuery* query = navMesh_.DetourQuery(hot_[a].surface);
            // poly_ is the corridor's first polygon; a walker that stays in it leaves the corridor alone
            // (most frames: the polygons are large), so its storage is touched only when it changes.
            if ((StaysInPoly(hot_[a].surface, hot_[a].poly, to, result, visited, nvisited) ||
                 dtStatusSucceed(query->moveAlongSurface(hot_[a].poly, &from.x, &to.x, &WalkFilter(), result,
                                                         visited, &nvisited, kMaxVisited))) &&
                nvisited > 0) {
                if (nvisited > 1 || visited[0] != hot_[a].poly) {
                    Corridor& c = corridors_[static_cast<size_t>(hot_[a].corridor)];
                    int cap = static_cast<int>(c.polys.size());
                    c.count = dtMergeCorridorStartMoved(c.polys.data(), c.count, cap, visited, nvisited);
                    if (hot_[a].poly != c.polys[0]) {
                        // Off the line to its corner, the walker may see further from here: look again now.
                        // On it, the corner is still the first in view, and the look waits for the corner.
                        if (WanderedOffLine(hot_[a].cornerFlags, from, v, hot_[a].corner))
                            hot_[a].cornerFlags |= kCornerDue;
                        hot_[a].poly = c.polys[0];
                        hot_[a].flatY = FlatHeight(hot_[a].surface, hot_[a].poly);
                    }
                    // A corridor full to the brim may have lost its end: plan it again from here.
                    if (c.count >= cap - 1) {
                        Replan(a, c);
                        hot_[a].cornerFlags |= kCornerReplan;
                    }
                }
                float h = result[1];
                if (!std::isnan(hot_[a].flatY))
                    result[1] = hot_[a].flatY;
                else if (dtStatusSucceed(query->getPolyHeight(hot_[a].poly, result, &h)))
                    result[1] = h;
                hot_[a].pos = {result[0], result[1], result[2]};
            }
            if (!steerIsEnd_[j]) {
                // A corner reached or passed (the walker crossed the line through it, square to the way
                // it came) gives way to the next one.
                const Vec3 s = steer_[j];
                const float ux = s.x - from.x, uz = s.z - from.z, wx = s.x - hot_[a].pos.x,
                            wz = s.z - hot_[a].pos.z;
                if (ux * wx + uz * wz <= 0 || wx * wx + wz * wz < kMinCornerDistance * kMinCornerDistance)
                    hot_[a].cornerFlags |= kCornerDue;
            }
            // Found again at once, so that the distance read after this step is the path's.
            if (hot_[a].cornerFlags & (kCornerDue | kCornerReplan))
                RefreshCorner(a, corridors_[static_cast<size_t>(hot_[a].corridor)]);
            SetRemaining(a, Vec3::Distance(hot_[a].pos, hot_[a].corner) + hot_[a].cornerRest);
            // Velocity is what was actually travelled, so a walker sliding along the coast slows down.
            hot_[a].vel = {(hot_[a].pos.x - from.x) / dt, 0, (hot_[a].pos.z - from.z) / dt};
            vx[j - j0] = hot_[a].vel.x;
            vz[j - j0] = hot_[a].vel.z;
            moved_.push_back(a);
            movedPoses_.push_back({hot_[a].pos, 0});  // the facing after the batch's

            if (steerIsEnd_[j]) {
                float left = Dist2D(hot_[a].pos, {end_[a].x, 0, end_[a].z});
                if (left <= std::max(p.stoppingDistance, kArriveEpsilon)) arrived_[activeSlot_[a]] = 1;
            }
        }
        // The facings of a batch of walkers four at a time: the arctangent's chain of multiplications
        // is the longest of a walker's step, and side by side they overlap.
        for (size_t c = 0; c < j1 - j0; c += kNearLanes) Store(heading + c, HeadingDegrees(Load(vx + c), Load(vz + c)));
        for (size_t j = j0; j < j1; ++j) {
            const uint32_t a = walkOrder_[j];
            const float x = vx[j - j0], z = vz[j - j0];
            if (x * x + z * z > 1e-4f) hot_[a].yaw = TurnTowards(hot_[a].yaw, heading[j - j0], params_[a].angularSpeed * dt);
            movedPoses_[j].yaw = hot_[a].yaw;
        }
    }

    // 5. Arrivals leave the active list (from the back, so swap-removal never skips a walker).
    for (size_t k = n; k-- > 0;) {
        if (!arrived_[k]) continue;
        DropPath(active_[k]);  // remaining distance 0, path status kept
    }
}

}  // namespace engine
