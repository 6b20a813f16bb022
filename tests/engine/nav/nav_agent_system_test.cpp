/*
 * Drives the nav agent system frame by frame over a baked Detour mesh and checks what callers can
 * observe: position, path status, remaining distance, watch calls, determinism and heap use. Most
 * tests share a fixture that loads two islands, the western one with a lake in it, into a new mesh
 * and agent system; an agent is created, given a destination, then stepped with a fixed time step
 * until its path is gone. The remaining distance is compared with a path planned independently
 * through Detour. The last test repeats the walk on a level loaded from the assets and is skipped
 * when that level is absent.
 */
#include "engine/nav/nav_agent_system.h"

#include <DetourNavMeshQuery.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/nav/nav_test_levels.h"
#include "support/alloc_counter.h"

using namespace engine;

namespace {

// One step is a sixtieth of a second, so a limit written as 30 / kDt is about 1800 frames.
constexpr float kDt = 1.0f / 60.0f;

// Height is left out because the tests give their points at y = 0 while the surface lies near y =
// 5.2; a full 3D distance would never drop below the 0.1 arrival limits.
float Dist2D(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// The length of a path planned afresh from `from` to `to` and string-pulled whole: what the remaining
// distance of a walker that keeps to its path must read.
float FreshPathLength(const NavMesh& mesh, Vec3 from, Vec3 to) {
    dtNavMeshQuery* q = mesh.DetourQuery(0);
    dtQueryFilter filter;
    // Half extents of the search box. The 10 in y lets a point given at y = 0 find ground about
    // 5.2 above it, while the 2 in x and z keeps the match close by.
    const float ext[3] = {2, 10, 2};
    dtPolyRef a = 0, b = 0;
    float pa[3], pb[3];
    q->findNearestPoly(&from.x, ext, &filter, &a, pa);
    q->findNearestPoly(&to.x, ext, &filter, &b, pb);
    std::vector<dtPolyRef> polys(4096);
    int np = 0;
    // Planning starts from the snapped points pa and pb, not the raw arguments, so that both ends
    // lie on the polygons a and b that bound the corridor.
    q->findPath(a, b, pa, pb, &filter, polys.data(), &np, static_cast<int>(polys.size()));
    std::vector<float> pts(3 * 512);
    int n = 0;
    // String-pulls the whole corridor at once into at most 512 corner points. The flags and
    // polygon refs of the corners are not needed, hence the two nulls.
    q->findStraightPath(pa, pb, polys.data(), np, pts.data(), nullptr, nullptr, &n, 512);
    // n points make n - 1 segments, three floats to a point, so the sum starts at the second point
    // and stays 0 when there are fewer than two.
    float sum = 0;
    for (int i = 1; i < n; ++i)
        sum += Vec3::Distance({pts[i * 3 - 3], pts[i * 3 - 2], pts[i * 3 - 1]},
                              {pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]});
    return sum;
}

// The baked data is built once for the suite and shared, since only the bake's result is read;
// gtest makes a new fixture object for each test, so the mesh and the agents never carry state
// from one test to the next.
class NavAgentSystemTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { data_ = new NavMeshData(BuildNavMeshData(navtest::TwoIslands())); }
    static void TearDownTestSuite() { delete data_; }
    void SetUp() override { mesh_.AddNavMeshData(*data_); }

    // Steps until the agent stops walking or `seconds` pass; returns the frames stepped.
    int StepUntilStanding(NavAgentId id, float seconds) {
        // Three things end the loop: the path is dropped (on arrival, for one), the agent is
        // stopped, or time runs out. A result that reaches seconds / kDt therefore means the walk
        // did not finish, which callers can test for.
        int frames = 0;
        while (agents_.HasPath(id) && !agents_.IsStopped(id) && frames < seconds / kDt) {
            agents_.Update(kDt);
            ++frames;
        }
        return frames;
    }

    static NavMeshData* data_;
    NavMesh mesh_;
    // Must stay declared after mesh_: it is constructed from that mesh, and members are destroyed
    // in reverse order, so the mesh outlives the system that refers to it.
    NavAgentSystem agents_{mesh_};
};

NavMeshData* NavAgentSystemTest::data_ = nullptr;

}  // namespace

TEST_F(NavAgentSystemTest, WalksToAReachablePointAndArrives) {
    NavAgentId id = agents_.Create(navtest::kWestInland);
    ASSERT_TRUE(agents_.IsOnNavMesh(id));
    EXPECT_NEAR(agents_.Position(id).y, 5.2f, 0.2f) << "placed on the surface though asked at y = 0";

    // Across the island, around the lake.
    EXPECT_EQ(agents_.SetDestination(id, navtest::kWestFarCorner), NavPathStatus::Complete);
    EXPECT_EQ(agents_.WalkingCount(), 1u);
    float start = agents_.RemainingDistance(id);
    // No path can be shorter than the straight line between its ends; the 0.01 leaves room for
    // rounding and for snapping onto the mesh.
    EXPECT_GT(start, Dist2D(navtest::kWestInland, navtest::kWestFarCorner) - 0.01f);

    agents_.Update(kDt);
    ASSERT_EQ(agents_.MovedAgents().size(), 1u);
    // MovedAgents gives slot indices, not ids, so IdAt is needed to get back an id with its
    // generation.
    EXPECT_EQ(agents_.IdAt(agents_.MovedAgents()[0]), id);
    EXPECT_GT(std::hypot(agents_.Velocity(id).x, agents_.Velocity(id).z), 0.0f);
    EXPECT_LT(agents_.RemainingDistance(id), start);

    int frames = StepUntilStanding(id, 30);
    EXPECT_LT(frames, 30 / kDt) << "never arrived";
    EXPECT_LT(agents_.RemainingDistance(id), 0.1f);
    EXPECT_EQ(agents_.PathStatus(id), NavPathStatus::Complete);
    EXPECT_LT(Dist2D(agents_.Position(id), navtest::kWestFarCorner), 0.1f);
    EXPECT_EQ(agents_.WalkingCount(), 0u) << "an arrived agent costs nothing per frame";
    // Velocity is cleared on arrival, while the yaw checked below keeps the direction of the walk.
    EXPECT_EQ(agents_.Velocity(id), Vec3{});
    // Facing follows the walk (north-east: +x and +z, yaw ~45).
    EXPECT_GT(agents_.Yaw(id), 0.0f);
    EXPECT_LT(agents_.Yaw(id), 90.0f);
}

TEST_F(NavAgentSystemTest, RemainingDistanceFollowsThePathRoundTheLake) {
    // Across the lake: the path turns at two of its corners. The kept distance must match the path
    // planned afresh from wherever the walker is, on every frame, corners and all.
    const Vec3 from{-125, 0, -135}, to{-125, 0, -115};
    NavAgentId id = agents_.Create(from);
    ASSERT_EQ(agents_.SetDestination(id, to), NavPathStatus::Complete);
    const float first = agents_.RemainingDistance(id);
    EXPECT_GT(first, Dist2D(from, to) + 1.0f) << "the path goes round the lake, not across it";
    // Measured from the agent's own position rather than from `from`, because creation has already
    // placed the agent on the surface.
    EXPECT_NEAR(first, FreshPathLength(mesh_, agents_.Position(id), to), 0.02f);
    float worst = 0, travelled = 0;
    Vec3 last = agents_.Position(id);
    int frames = 0;
    for (; frames < 30 / kDt && agents_.HasPath(id); ++frames) {
        agents_.Update(kDt);
        const Vec3 p = agents_.Position(id);
        // Summing the steps gives the length really walked, which is held against the first
        // planned length at the end.
        travelled += Dist2D(p, last);
        last = p;
        // On the arriving frame the distance drops to 0 although the walker may still stand a
        // little short of the goal. Comparing that frame with a fresh path would count the
        // remainder as an error.
        if (!agents_.HasPath(id)) break;
        // The shortest way hugs the lake's shore (the raster puts it within 0.2 of the outline).
        EXPECT_FALSE(p.x > -127.8f && p.x < -122.2f && p.z > -127.8f && p.z < -122.2f)
            << "in the lake at frame " << frames;
        worst = std::max(worst, std::fabs(agents_.RemainingDistance(id) - FreshPathLength(mesh_, p, to)));
    }
    EXPECT_LT(worst, 0.05f);
    EXPECT_FALSE(agents_.HasPath(id)) << "never arrived";
    EXPECT_EQ(agents_.RemainingDistance(id), 0.0f);
    EXPECT_LT(Dist2D(agents_.Position(id), to), 0.1f);
    // Cutting a corner would make this sum shorter than the plan and overshooting one would make
    // it longer, so a two-sided bound catches both.
    EXPECT_NEAR(travelled, first, 0.1f) << "turned its corners on time, neither cutting nor overshooting";
}

TEST_F(NavAgentSystemTest, RemainingDistanceInACrowdNeverReadsShortOfTheWay) {
    // Walkers cross each other and push; whatever corner a walker holds, what it reads is at least
    // the straight line to the end (the arrival tests compare it with 0.1 and 1 wu), and it falls to
    // 0 only on arrival.
    std::vector<NavAgentId> ids;
    std::vector<Vec3> goals;
    for (int i = 0; i < 24; ++i) {
        NavAgentParams p;
        // 37 and 99 share no factor, so the 24 walkers get 24 different priorities within 1 to 99:
        // 1, 38, 75, 13 and so on. No pair is left with a tie.
        p.avoidancePriority = 1 + (i * 37) % 99;
        const float t = static_cast<float>(i % 6) * 5.0f;
        const bool west = i < 12;
        // Four files of six start at the west and east edges and head for the opposite corner
        // region. Walker 0 goes from (-147, -147) to (-113, -113) and walker 12 from (-113, -147)
        // to (-147, -113), so their ways cross in the middle.
        ids.push_back(agents_.Create({west ? -147.0f : -113.0f, 0, -147.0f + t + (i / 6 % 2) * 2.0f}, p));
        goals.push_back({west ? -113.0f : -147.0f, 0, -113.0f - t});
        ASSERT_EQ(agents_.SetDestination(ids.back(), goals.back()), NavPathStatus::Complete);
    }
    int violations = 0;
    // Runs the full 40 seconds even when all have arrived, so that the frames after an arrival are
    // checked too: there the distance must stay exactly 0.
    for (int f = 0; f < 40 / kDt; ++f) {
        agents_.Update(kDt);
        for (size_t i = 0; i < ids.size(); ++i) {
            const float left = agents_.RemainingDistance(ids[i]);
            // With a path, the distance must be above 0 and no less than the straight line to the
            // goal, give or take 0.02. Reading short would let code that waits for a small
            // distance act while the walker is still far off.
            if (agents_.HasPath(ids[i]))
                violations += left <= 0 || left < Dist2D(agents_.Position(ids[i]), goals[i]) - 0.02f;
            else
                violations += left != 0;
        }
    }
    EXPECT_EQ(violations, 0);
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_FALSE(agents_.HasPath(ids[i])) << "walker " << i;
}

TEST_F(NavAgentSystemTest, PushedWalkersStillTurnTheLakesCornersAndArriveInTime) {
    // Two files cross the lake from either side and push each other round its corners, so their
    // corners are looked at again only every few frames (a different frame for each slot). None may
    // be steered into the lake, and each arrives within a small multiple of its path's walking time.
    struct Walker {
        NavAgentId id;
        Vec3 goal;
        float seconds = 0;  // walking time of the path planned at the start, at full speed
    };
    std::vector<Walker> walkers;
    for (int i = 0; i < 20; ++i) {
        NavAgentParams p;
        p.avoidancePriority = 1 + (i * 37) % 99;
        const bool south = i % 2 == 0;
        // The starting x runs from -126.5 to -123.3 in five steps, all within the lake's width,
        // and the goals use the same columns in reverse. Walker 0 goes from (-126.5, -134) to
        // (-123.3, -116), so each one has to go round and the files meet at the corners.
        const float x = -126.5f + static_cast<float>(i / 2 % 5) * 0.8f;
        const float lane = static_cast<float>(i / 10) * 1.5f;
        const Vec3 from{x, 0, south ? -134.0f - lane : -116.0f + lane};
        const Vec3 to{-126.5f + static_cast<float>(4 - i / 2 % 5) * 0.8f, 0, south ? -116.0f : -134.0f};
        walkers.push_back({agents_.Create(from, p), to});
        ASSERT_EQ(agents_.SetDestination(walkers.back().id, to), NavPathStatus::Complete) << "walker " << i;
        // Has to be read before the first step, while the remaining distance is still the whole
        // planned length.
        walkers.back().seconds = agents_.RemainingDistance(walkers.back().id) / p.speed;
    }
    int inLake = 0;
    // -1 marks a walker that has not arrived. Frames are counted from 1 below, so a recorded time
    // is always above 0 and cannot be mistaken for the mark.
    std::vector<float> took(walkers.size(), -1.0f);
    for (int f = 1; f <= 60 / kDt; ++f) {
        agents_.Update(kDt);
        for (size_t i = 0; i < walkers.size(); ++i) {
            const Vec3 p = agents_.Position(walkers[i].id);
            // The box is the lake's outline drawn in by 0.2 on each side, so a walker hugging the
            // rasterised shore is not counted as being in the water.
            inLake += p.x > -127.8f && p.x < -122.2f && p.z > -127.8f && p.z < -122.2f;
            if (took[i] < 0 && !agents_.HasPath(walkers[i].id)) took[i] = static_cast<float>(f) * kDt;
        }
    }
    EXPECT_EQ(inLake, 0) << "walker-frames inside the lake";
    for (size_t i = 0; i < walkers.size(); ++i) {
        EXPECT_GT(took[i], 0.0f) << "walker " << i << " never arrived";
        // The allowance grows with the walker's own path: one planned at 6 seconds has 1.5 * 6 + 1
        // = 10 seconds. The added second keeps short paths from failing over a single push.
        EXPECT_LT(took[i], 1.5f * walkers[i].seconds + 1.0f) << "walker " << i;
        EXPECT_LT(Dist2D(agents_.Position(walkers[i].id), walkers[i].goal), 0.1f) << "walker " << i;
    }
}

// Partial still walks, to the end of the part that can be reached, whereas Invalid does not move
// the agent at all.
TEST_F(NavAgentSystemTest, UnreachableDestinationsAreNotComplete) {
    struct Case {
        Vec3 destination;
        NavPathStatus expected;
    } cases[] = {
        {navtest::kEastInland, NavPathStatus::Partial},  // another island
        {navtest::kNearSea, NavPathStatus::Partial},     // in the sea, the coast within reach
        {{-125, 0, -125}, NavPathStatus::Partial},       // in the lake
        {navtest::kFarSea, NavPathStatus::Invalid},      // nothing near at all
    };
    for (const Case& c : cases) {
        // A new agent for each case, so that neither the position nor the status left by the
        // previous case can decide this one.
        NavAgentId id = agents_.Create(navtest::kWestInland);
        EXPECT_EQ(agents_.SetDestination(id, c.destination), c.expected)
            << c.destination.x << "," << c.destination.z;
        EXPECT_EQ(agents_.PathStatus(id), c.expected);
        StepUntilStanding(id, 60);
        EXPECT_EQ(agents_.PathStatus(id), c.expected) << "kept until the next SetDestination";
        // The distance is measured along the planned path, not to the requested point. An agent
        // that has finished a partial path therefore reads 0 too, and callers must look at
        // PathStatus to tell the two apart.
        EXPECT_EQ(agents_.RemainingDistance(id), 0.0f);
        Vec3 p = agents_.Position(id);
        EXPECT_LE(p.x, -110.0f) << "stays on the west island";
        if (c.expected == NavPathStatus::Invalid) {
            // Compared exactly: a refused destination must not shift the agent even by a rounding
            // error.
            EXPECT_EQ(Dist2D(p, navtest::kWestInland), 0.0f);
        }
        agents_.Release(id);
    }
}

TEST_F(NavAgentSystemTest, PartialPathEndsAtTheCoastNearestTheDestination) {
    NavAgentId id = agents_.Create(navtest::kWestInland);
    ASSERT_EQ(agents_.SetDestination(id, navtest::kNearSea), NavPathStatus::Partial);
    StepUntilStanding(id, 60);
    // The island's north-east corner (-110, -110), less the erosion.
    EXPECT_LT(Dist2D(agents_.Position(id), {-110, 0, -110}), 1.0f);
}

TEST_F(NavAgentSystemTest, DisablingStopsInPlaceAndEnablingWalksOnFromThere) {
    NavAgentId id = agents_.Create(navtest::kWestInland);
    agents_.SetDestination(id, navtest::kWestFarCorner);
    for (int i = 0; i < 60; ++i) agents_.Update(kDt);
    Vec3 halfway = agents_.Position(id);
    // Makes sure that the agent has really left its start; otherwise the later check that it walks
    // on from where it stands would prove nothing.
    ASSERT_GT(Dist2D(halfway, navtest::kWestInland), 1.0f);

    agents_.SetEnabled(id, false);
    EXPECT_FALSE(agents_.IsEnabled(id));
    EXPECT_FALSE(agents_.IsOnNavMesh(id));
    EXPECT_FALSE(agents_.HasPath(id));
    EXPECT_EQ(agents_.WalkingCount(), 0u);
    // A disabled agent is off the mesh, so it can be neither sent nor warped, and both calls
    // report that by their result.
    EXPECT_EQ(agents_.SetDestination(id, navtest::kWestFarCorner), NavPathStatus::Invalid);
    EXPECT_FALSE(agents_.Warp(id, navtest::kWestInland));
    for (int i = 0; i < 60; ++i) agents_.Update(kDt);
    EXPECT_EQ(agents_.Position(id), halfway);

    agents_.SetEnabled(id, true);
    EXPECT_TRUE(agents_.IsOnNavMesh(id));
    // Enabling puts the agent back on the mesh but does not bring back the dropped path; the
    // caller has to set the destination again.
    EXPECT_FALSE(agents_.HasPath(id));
    EXPECT_LT(Dist2D(agents_.Position(id), halfway), 1e-3f);
    ASSERT_EQ(agents_.SetDestination(id, navtest::kWestFarCorner), NavPathStatus::Complete);
    // The agent has walked more than 1 towards the goal. A path planned from the old start would
    // be at least the full straight line long and would fail here.
    EXPECT_LT(agents_.RemainingDistance(id), Dist2D(navtest::kWestInland, navtest::kWestFarCorner) - 1.0f)
        << "walks on from where it stands";
    StepUntilStanding(id, 30);
    EXPECT_LT(Dist2D(agents_.Position(id), navtest::kWestFarCorner), 0.1f);
}

TEST_F(NavAgentSystemTest, EnablingAfterARisePlacesTheAgentOnTheGround) {
    // An area rises from -10 with its agents disabled; they land where their objects are now.
    NavAgentId id = agents_.Create(navtest::kWestInland);
    agents_.SetEnabled(id, false);
    agents_.SetEnabled(id, true);
    EXPECT_TRUE(agents_.IsOnNavMesh(id));
    EXPECT_NEAR(agents_.Position(id).y, 5.2f, 0.2f);
}

TEST_F(NavAgentSystemTest, StoppedKeepsThePathAndResumes) {
    NavAgentId id = agents_.Create(navtest::kWestInland);
    agents_.SetDestination(id, navtest::kWestFarCorner);
    for (int i = 0; i < 30; ++i) agents_.Update(kDt);
    // Unlike disabling, stopping keeps both the path and the agent's place on the mesh; only the
    // walking is suspended, and the agent leaves the walking count meanwhile.
    agents_.SetStopped(id, true);
    Vec3 here = agents_.Position(id);
    float left = agents_.RemainingDistance(id);
    for (int i = 0; i < 60; ++i) agents_.Update(kDt);
    EXPECT_EQ(agents_.Position(id), here);
    EXPECT_EQ(agents_.WalkingCount(), 0u);
    EXPECT_TRUE(agents_.HasPath(id));
    EXPECT_NEAR(agents_.RemainingDistance(id), left, 1e-3f);
    // A new destination while stopped is planned but not walked.
    EXPECT_EQ(agents_.SetDestination(id, navtest::kWestFarCorner), NavPathStatus::Complete);
    agents_.Update(kDt);
    EXPECT_EQ(agents_.Position(id), here);

    agents_.SetStopped(id, false);
    StepUntilStanding(id, 30);
    EXPECT_LT(agents_.RemainingDistance(id), 0.1f);
    EXPECT_LT(Dist2D(agents_.Position(id), navtest::kWestFarCorner), 0.1f);
}

TEST_F(NavAgentSystemTest, WarpSnapsOntoTheMeshOrFails) {
    NavAgentId id = agents_.Create(navtest::kWestInland);
    agents_.SetDestination(id, navtest::kWestFarCorner);
    EXPECT_TRUE(agents_.Warp(id, {-135, 0, -115}));
    EXPECT_FALSE(agents_.HasPath(id)) << "warp drops the path";
    EXPECT_EQ(agents_.WalkingCount(), 0u);
    EXPECT_LT(Dist2D(agents_.Position(id), {-135, 0, -115}), 1e-3f);
    EXPECT_TRUE(agents_.Warp(id, {-109.5f, 0, -130}));  // a step off the coast lands on it
    EXPECT_TRUE(agents_.IsOnNavMesh(id));

    // A failed warp is not a no-op: the agent is moved to the very point that was asked for and is
    // off the mesh there, so it takes no destination until a later warp lands it.
    EXPECT_FALSE(agents_.Warp(id, navtest::kFarSea));
    EXPECT_FALSE(agents_.IsOnNavMesh(id));
    EXPECT_EQ(agents_.Position(id), navtest::kFarSea);
    EXPECT_EQ(agents_.SetDestination(id, navtest::kWestInland), NavPathStatus::Invalid);
    EXPECT_TRUE(agents_.Warp(id, navtest::kEastInland));
    EXPECT_EQ(agents_.SetDestination(id, {-80, 0, -135}), NavPathStatus::Complete);
}

// An id is a slot index plus a generation. Release frees the slot for the next Create, which hands
// out the same index under another generation, and that difference is what makes the old id fail.
TEST_F(NavAgentSystemTest, ReleasedIdsGoStaleAndSlotsAreReused) {
    NavAgentId a = agents_.Create(navtest::kWestInland);
    agents_.SetDestination(a, navtest::kWestFarCorner);
    agents_.Release(a);
    EXPECT_FALSE(agents_.IsValid(a));
    EXPECT_EQ(agents_.WalkingCount(), 0u);
    NavAgentId b = agents_.Create(navtest::kEastInland);
    EXPECT_EQ(b.index, a.index);
    EXPECT_NE(b.generation, a.generation);
    // The stale id reaches nothing.
    EXPECT_EQ(agents_.SetDestination(a, navtest::kWestFarCorner), NavPathStatus::Invalid);
    // The slot behind the stale id now belongs to b, so a call that looked at the index alone
    // would disable the wrong agent.
    agents_.SetEnabled(a, false);
    EXPECT_TRUE(agents_.IsEnabled(b));
    EXPECT_FALSE(agents_.HasPath(b));
    EXPECT_EQ(agents_.AgentCount(), 1u);
    EXPECT_FALSE(agents_.IsValid(NavAgentId{}));
}

TEST_F(NavAgentSystemTest, AWatchCallsOnceWhenTheDistanceFallsBelowItsMarkOrThePathIsDropped) {
    std::vector<uint32_t> calls;
    // The callback is a plain function pointer with a context pointer, so the lambda captures
    // nothing and gets at `calls` through its first argument.
    agents_.SetWatcher(
        [](void* out, uint32_t tag) { static_cast<std::vector<uint32_t>*>(out)->push_back(tag); }, &calls);
    // Walking: the call comes in the step whose distance is the first below the mark, and only once.
    NavAgentId id = agents_.Create(navtest::kWestInland);
    ASSERT_EQ(agents_.SetDestination(id, navtest::kWestFarCorner), NavPathStatus::Complete);
    EXPECT_FALSE(agents_.Watch(id, 0, 7)) << "a mark must be above 0";
    ASSERT_TRUE(agents_.Watch(id, 5, 7));
    EXPECT_EQ(agents_.WatchMark(id), 5);
    // The first frame whose distance is below the mark, or -1 until then. Up to that frame nothing
    // may have been called, and on it the call must already have come from within Update.
    int below = -1;
    for (int frame = 0; frame < 30 / kDt && agents_.HasPath(id); ++frame) {
        agents_.Update(kDt);
        if (below < 0 && agents_.RemainingDistance(id) < 5) below = frame;
        if (below < 0) {
            EXPECT_TRUE(calls.empty()) << "at " << agents_.RemainingDistance(id);
        } else if (frame == below) {
            EXPECT_EQ(calls, std::vector<uint32_t>{7});
        }
    }
    // Above 0 shows that the walk began beyond the mark, so the frames without a call were really
    // exercised.
    EXPECT_GT(below, 0);
    EXPECT_EQ(calls, std::vector<uint32_t>{7}) << "once, though the distance kept falling and then arrived";
    // A mark of 0 means that no watch is set, which fits with Watch refusing 0 as a mark.
    EXPECT_EQ(agents_.WatchMark(id), 0);
    EXPECT_FALSE(agents_.Watch(id, 5, 7)) << "standing, its distance is below the mark already";
    agents_.Release(id);
    EXPECT_FALSE(agents_.Watch(id, 5, 7)) << "a stale id";

    // Whatever drops a watched walker's path calls at once; a newer watch replaces the older.
    struct Case {
        const char* what;
        void (*drop)(NavAgentSystem&, NavMesh&, NavAgentId);
    };
    const Case cases[] = {
        {"release", [](NavAgentSystem& s, NavMesh&, NavAgentId a) { s.Release(a); }},
        {"disable", [](NavAgentSystem& s, NavMesh&, NavAgentId a) { s.SetEnabled(a, false); }},
        {"warp", [](NavAgentSystem& s, NavMesh&, NavAgentId a) { s.Warp(a, navtest::kWestInland); }},
        {"reset", [](NavAgentSystem& s, NavMesh&, NavAgentId a) { s.ResetPath(a); }},
        {"a destination out of reach",
         [](NavAgentSystem& s, NavMesh&, NavAgentId a) { s.SetDestination(a, navtest::kFarSea); }},
        {"the mesh removed",
         [](NavAgentSystem& s, NavMesh& m, NavAgentId) {
             // Here the agent system is not called directly, so it takes an Update for it to act
             // on the removal; the other cases must make the call before they return.
             m.RemoveAllNavMeshData();
             s.Update(kDt);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case that removes the mesh leaves it empty. Loading it again on demand keeps the
        // cases independent of their order.
        if (mesh_.SurfaceCount() == 0) mesh_.AddNavMeshData(*data_);
        calls.clear();
        NavAgentId a = agents_.Create(navtest::kWestInland);
        ASSERT_EQ(agents_.SetDestination(a, navtest::kWestFarCorner), NavPathStatus::Complete);
        ASSERT_TRUE(agents_.Watch(a, 1, 1));
        // Takes the place of the watch with tag 1. The single 2 expected below shows both that the
        // newer watch was called and that the older one was not.
        ASSERT_TRUE(agents_.Watch(a, 2, 2));
        agents_.Update(kDt);
        EXPECT_TRUE(calls.empty());
        c.drop(agents_, mesh_, a);
        EXPECT_EQ(calls, std::vector<uint32_t>{2});
        // In the release case the id is stale by now, so this also covers releasing twice; in the
        // others it shows that dropping the agent does not repeat the call.
        agents_.Release(a);
        EXPECT_EQ(calls, std::vector<uint32_t>{2}) << "a watch calls once";
    }
}

TEST_F(NavAgentSystemTest, RemovingTheMeshTakesAgentsOffAndAddingItPutsThemBack) {
    NavAgentId id = agents_.Create(navtest::kWestInland);
    agents_.SetDestination(id, navtest::kWestFarCorner);
    mesh_.RemoveAllNavMeshData();
    // Mesh changes are checked after a step, both here and when the data comes back. The agents
    // then land again without a Warp or a new Create.
    agents_.Update(kDt);
    EXPECT_FALSE(agents_.IsOnNavMesh(id));
    EXPECT_FALSE(agents_.HasPath(id));
    EXPECT_EQ(agents_.SetDestination(id, navtest::kWestFarCorner), NavPathStatus::Invalid);
    // An agent made while there is no mesh waits, then lands when its level's data comes.
    NavAgentId early = agents_.Create(navtest::kEastInland);
    EXPECT_FALSE(agents_.IsOnNavMesh(early));
    mesh_.AddNavMeshData(*data_);
    agents_.Update(kDt);
    EXPECT_TRUE(agents_.IsOnNavMesh(id));
    EXPECT_TRUE(agents_.IsOnNavMesh(early));
    EXPECT_EQ(agents_.SetDestination(early, {-80, 0, -135}), NavPathStatus::Complete);
}

TEST_F(NavAgentSystemTest, TheLargerPriorityNumberGivesWay) {
    // Two walkers head on along the same line; the less important one swerves more.
    NavAgentParams important, yielding;
    important.avoidancePriority = 10;
    yielding.avoidancePriority = 90;
    NavAgentId a = agents_.Create({-145, 0, -140}, important);
    // Both walk along z = -140 and each aims at the other's start, so they must meet, and the
    // distance from that line is exactly how far each one swerved.
    NavAgentId b = agents_.Create({-115, 0, -140}, yielding);
    ASSERT_EQ(agents_.SetDestination(a, {-115, 0, -140}), NavPathStatus::Complete);
    ASSERT_EQ(agents_.SetDestination(b, {-145, 0, -140}), NavPathStatus::Complete);
    float swerveA = 0, swerveB = 0, closest = 1e9f;
    for (int i = 0; i < 30 / kDt && (agents_.HasPath(a) || agents_.HasPath(b)); ++i) {
        agents_.Update(kDt);
        swerveA = std::max(swerveA, std::fabs(agents_.Position(a).z + 140));
        swerveB = std::max(swerveB, std::fabs(agents_.Position(b).z + 140));
        closest = std::min(closest, Dist2D(agents_.Position(a), agents_.Position(b)));
    }
    EXPECT_FALSE(agents_.HasPath(a));
    EXPECT_FALSE(agents_.HasPath(b));
    EXPECT_GT(closest, 0.3f) << "they did not walk through each other";
    EXPECT_GT(swerveB, 0.3f);
    EXPECT_LT(swerveA, 0.05f) << "the important walker keeps its line";
    EXPECT_LT(Dist2D(agents_.Position(a), {-115, 0, -140}), 0.1f);
    EXPECT_LT(Dist2D(agents_.Position(b), {-145, 0, -140}), 0.1f);
}

TEST_F(NavAgentSystemTest, WalkersPassThroughStandingAgents) {
    // Stands right on the walker's line. A swerve of practically 0 then means that the walker went
    // straight through, and the last check that the standing agent was not pushed aside.
    NavAgentId standing = agents_.Create({-130, 0, -140});
    NavAgentId walker = agents_.Create({-145, 0, -140});
    agents_.SetDestination(walker, {-115, 0, -140});
    float swerve = 0;
    for (int i = 0; i < 30 / kDt && agents_.HasPath(walker); ++i) {
        agents_.Update(kDt);
        swerve = std::max(swerve, std::fabs(agents_.Position(walker).z + 140));
    }
    EXPECT_LT(swerve, 1e-3f);
    EXPECT_LT(Dist2D(agents_.Position(walker), {-115, 0, -140}), 0.1f);
    EXPECT_LT(Dist2D(agents_.Position(standing), {-130, 0, -140}), 1e-3f);
}

TEST_F(NavAgentSystemTest, StoppingDistanceEndsTheWalkEarly) {
    NavAgentParams p;
    p.stoppingDistance = 2.0f;
    NavAgentId id = agents_.Create(navtest::kWestInland, p);
    agents_.SetDestination(id, {-140, 0, -120});
    StepUntilStanding(id, 30);
    float d = Dist2D(agents_.Position(id), {-140, 0, -120});
    EXPECT_LE(d, 2.0f);
    // The lower bound catches a walk that goes on too far after crossing the stopping distance:
    // the agent has to stand between 1.5 and 2 from the goal.
    EXPECT_GT(d, 1.5f);
    EXPECT_EQ(agents_.RemainingDistance(id), 0.0f);
}

TEST_F(NavAgentSystemTest, SameCallsGiveTheSameWalk) {
    auto run = [&](NavAgentSystem& sys) {
        std::vector<NavAgentId> ids;
        for (int i = 0; i < 40; ++i) {
            NavAgentParams p;
            p.avoidancePriority = 1 + (i * 37) % 99;
            ids.push_back(sys.Create({-146.0f + (i % 8) * 4.0f, 0, -146.0f + (i / 8) * 3.0f}, p));
        }
        for (int i = 0; i < 40; ++i)
            sys.SetDestination(ids[i], {-114.0f - (i % 5) * 4.0f, 0, -114.0f - (i / 5) * 2.0f});
        for (int f = 0; f < 600; ++f) sys.Update(kDt);
        std::vector<Vec3> out;
        for (auto id : ids) out.push_back(sys.Position(id));
        return out;
    };
    NavAgentSystem other{mesh_};
    // Positions are compared exactly, not within a tolerance. Both systems use the same mesh one
    // after the other, so a walk must also leave nothing behind in the mesh that would change the
    // next.
    EXPECT_EQ(run(agents_), run(other));
}

TEST_F(NavAgentSystemTest, AfterTheMeshIsReplacedWalksAreThoseOfANewSystem) {
    // The west island again without its lake: other polygons over the same ground. A system that knew
    // the old polygons must walk the new ones exactly as one that never saw them.
    engine::LevelGround plain;
    plain.id = "plain";
    plain.minX = -150, plain.minZ = -150, plain.maxX = -110, plain.maxZ = -110;
    engine::GroundPolygon square;
    // The outline of the west island with no hole. The two triangles share the diagonal between
    // corners 0 and 2 and so cover the whole square, including the ground where the lake was.
    square.outer = {{-150, -150}, {-110, -150}, {-110, -110}, {-150, -110}};
    square.triangles = {0, 1, 2, 0, 2, 3};
    plain.polygons = {square};
    const NavMeshData plainData = BuildNavMeshData(plain);
    agents_.Release(agents_.Create(navtest::kWestInland));  // it has looked at the old polygons
    mesh_.RemoveAllNavMeshData();
    mesh_.AddNavMeshData(plainData);
    auto run = [&](NavAgentSystem& sys) {
        std::vector<NavAgentId> ids;
        for (int i = 0; i < 40; ++i)
            ids.push_back(sys.Create({-146.0f + (i % 8) * 4.5f, 0, -146.0f + (i / 8) * 1.5f}));
        for (int i = 0; i < 40; ++i)  // across where the lake was, crossing each other
            sys.SetDestination(ids[i], {-114.0f - (i % 8) * 4.5f, 0, -114.0f - (i / 8) * 1.5f});
        std::vector<Vec3> out;
        for (int f = 0; f < 900; ++f) {
            sys.Update(kDt);
            // Collects the position of all 40 walkers in each of the 900 frames, so a difference
            // that evens out before arrival still shows.
            for (auto id : ids) out.push_back(sys.Position(id));
        }
        EXPECT_EQ(sys.WalkingCount(), 0u) << "every walker arrived";
        return out;
    };
    // Created after the mesh was replaced, so it has seen only the new polygons.
    NavAgentSystem fresh{mesh_};
    EXPECT_EQ(run(agents_), run(fresh));
}

// ---- The frame step must not touch the heap ----

TEST_F(NavAgentSystemTest, UpdateAllocatesNothing) {
    std::vector<NavAgentId> ids;
    for (int i = 0; i < 300; ++i)
        ids.push_back(agents_.Create({-148.0f + (i % 20) * 1.8f, 0, -148.0f + (i / 20) * 1.8f}));
    for (int i = 0; i < 300; i += 3) agents_.SetDestination(ids[i], {-148.0f + ((i * 7) % 36), 0, -112.0f});
    // Counting starts once the agents are made and their paths planned, so what is measured is the
    // stepping and the distance queries, with 100 walkers among 200 standing agents.
    game::testing::AllocationCounter count;
    for (int f = 0; f < 300; ++f) {
        agents_.Update(kDt);
        for (int i = 0; i < 300; i += 3) agents_.RemainingDistance(ids[i]);
    }
    EXPECT_EQ(count.Allocations(), 0u);
}

TEST_F(NavAgentSystemTest, ReservedRoomLetsPathsBePlannedWithoutAllocating) {
    std::vector<NavAgentId> ids;
    for (int i = 0; i < 200; ++i)
        ids.push_back(agents_.Create({-148.0f + (i % 20) * 1.8f, 0, -148.0f + (i / 20) * 1.8f}));
    agents_.Reserve(ids.size(), 64);
    game::testing::AllocationCounter count;
    // Each round moves the goals along by 5 and steps for only one second, so the later rounds
    // replan agents that are still walking.
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < ids.size(); ++i)
            agents_.SetDestination(ids[i],
                                   {-114.0f - static_cast<float>((i * 7 + round * 5) % 30), 0, -112.0f});
        for (int f = 0; f < 60; ++f) agents_.Update(kDt);
    }
    EXPECT_EQ(count.Allocations(), 0u);
    // Guards against an empty success: had the plans failed, nothing would have been allocated
    // either.
    EXPECT_EQ(agents_.WalkingCount(), ids.size()) << "every one was given a path";
}

TEST_F(NavAgentSystemTest, AgentsMadeAfterAReserveBringTheirWalkersRoom) {
    agents_.Reserve(200, 64);  // room for 256 walkers' steps, corridors for 200
    std::vector<NavAgentId> ids;
    for (int i = 0; i < 256; ++i)
        ids.push_back(agents_.Create({-148.0f + (i % 20) * 1.8f, 0, -148.0f + (i / 20) * 1.8f}));
    // The 56 agents beyond the reserved 200 must get their room in Create, which runs before the
    // count begins; planning and stepping them afterwards may not allocate.
    game::testing::AllocationCounter count;
    for (size_t i = 0; i < ids.size(); ++i)
        agents_.SetDestination(ids[i], {-114.0f - static_cast<float>((i * 7) % 30), 0, -112.0f});
    for (int f = 0; f < 30; ++f) agents_.Update(kDt);
    EXPECT_EQ(count.Allocations(), 0u);
    EXPECT_EQ(agents_.WalkingCount(), ids.size()) << "every one was given a path";
}

// ---- On a real level: the mainland and an island off its coast ----

namespace {

// A point of polygon `p` at least `margin` from every coast, scanning its bounding box on a 1 wu grid.
std::optional<Vec2> InlandPoint(const LevelGround& level, size_t p, float margin, Vec2 near,
                                float minDistance) {
    const auto& outer = level.polygons[p].outer;
    // Level outlines are flat, so a point's y holds the world's z. The box is seeded from the
    // first point, which means that the outline must not be empty.
    float x0 = outer[0].x, x1 = x0, z0 = outer[0].y, z1 = z0;
    for (Vec2 v : outer) {
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), z0 = std::min(z0, v.y), z1 = std::max(z1, v.y);
    }
    for (float x = std::ceil(x0); x < x1; x += 1)
        for (float z = std::ceil(z0); z < z1; z += 1) {
            Vec2 q{x, z};
            // Passing 0 as minDistance switches this off, since no distance is below 0. The first
            // fitting point in scan order is returned, so the same level gives the same point on
            // each run.
            if (Vec2::Distance(q, near) < minDistance) continue;
            if (navtest::RingContains(outer, q) && navtest::DistanceToRing(outer, q) >= margin) return q;
        }
    return std::nullopt;
}

}  // namespace

TEST(NavAgentSystemRealLevel, WalksAcrossTheMainlandButNotToTheIsland) {
    auto level = navtest::RealLevel("fr");
    if (!level) GTEST_SKIP() << "assets/levels/fr.json is not there yet";
    ASSERT_GE(level->polygons.size(), 2u);
    // The mainland is the polygon with the most points; any other is an island.
    size_t main = 0, island = 1;
    for (size_t i = 0; i < level->polygons.size(); ++i)
        if (level->polygons[i].outer.size() > level->polygons[main].outer.size()) main = i;
    // With at least two polygons this always leaves two different ones: if the mainland is 0 the
    // island stays 1, and if the mainland is 1 the island becomes 0.
    if (island == main) island = 0;

    NavMesh mesh;
    mesh.AddNavMeshData(BuildNavMeshData(*level));
    NavAgentSystem agents(mesh);
    auto from = InlandPoint(*level, main, 5, {0, 0}, 0);
    ASSERT_TRUE(from);
    // At least 40 away from the start, so that the walk is a real crossing. The island gets by
    // with a margin of 1 because it may be too small to have a point 5 from its coast.
    auto to = InlandPoint(*level, main, 5, *from, 40);
    auto onIsland = InlandPoint(*level, island, 1, {0, 0}, 0);
    ASSERT_TRUE(to && onIsland);

    NavAgentId id = agents.Create({from->x, 0, from->y});
    ASSERT_TRUE(agents.IsOnNavMesh(id));
    ASSERT_EQ(agents.SetDestination(id, {to->x, 0, to->y}), NavPathStatus::Complete);
    for (int f = 0; f < 120 / kDt && agents.HasPath(id); ++f) agents.Update(kDt);
    EXPECT_LT(agents.RemainingDistance(id), 0.1f);
    EXPECT_LT(Dist2D(agents.Position(id), {to->x, 0, to->y}), 0.1f);

    // Only Complete is ruled out, because whether the answer is Partial or Invalid depends on how
    // near the reachable ground lies to the point asked for.
    EXPECT_NE(agents.SetDestination(id, {onIsland->x, 0, onIsland->y}), NavPathStatus::Complete);
    EXPECT_NE(agents.SetDestination(id, {level->minX - 60, 0, level->minZ - 60}), NavPathStatus::Complete);
}
