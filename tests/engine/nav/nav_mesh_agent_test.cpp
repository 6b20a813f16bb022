/*
 * Drives walking agents through a stepped engine loop on a small two-island navmesh, and checks
 * that the object's transform, the component and the navigation's own agent records agree. The
 * fixture builds the navmesh data once for the suite, and each test adds it to a fresh Navigation
 * before creating an agent, since an agent looks for ground as soon as it is enabled. A typical
 * test then sets a destination, steps fixed frames and compares positions. The last test leaves
 * Navigation out.
 */
#include "engine/nav/nav_mesh_agent.h"

#include <gtest/gtest.h>

#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/nav/nav_test_levels.h"
#include "engine/nav/navigation.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Height is left out because the targets have y = 0 while the walkable surface lies near 5.2, so a
// 3D distance would never drop under the 0.1 limits below.
float Dist2D(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

class NavMeshAgentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { data_ = new NavMeshData(BuildNavMeshData(navtest::TwoIslands())); }
    static void TearDownTestSuite() { delete data_; }
    void SetUp() override { nav_.navMesh().AddNavMeshData(*data_); }

    NavMeshAgent* MakePerson(Vec3 at) {
        GameObject* go = GameObject::Create("person");
        // The position comes before the component: adding NavMeshAgent enables it, and it lands on
        // the ground near wherever the object is then.
        go->transform().SetPosition(at);
        return go->AddComponent<NavMeshAgent>();
    }
    // Runs frames until the agent has no path (or `seconds` pass).
    void RunUntilArrived(NavMeshAgent* agent, float seconds) {
        // With 30 seconds this allows about 1800 steps. Running out of time is not reported here,
        // so callers check the position afterwards.
        for (int i = 0; i < seconds / kDt && agent->hasPath(); ++i) loop_.Step(kDt);
    }

    static NavMeshData* data_;
    EngineLoop loop_;
    // Declared after loop_ because it is constructed from it; members are destroyed in reverse, so
    // the navigation goes before the loop.
    Navigation nav_{loop_};
};

NavMeshData* NavMeshAgentTest::data_ = nullptr;

}  // namespace

TEST_F(NavMeshAgentTest, WalksTheObjectThroughTheLoopAndFacesTheWay) {
    NavMeshAgent* agent = MakePerson(navtest::kWestInland);
    Transform& t = agent->transform();
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_NEAR(t.position().y, 5.2f, 0.2f) << "enabling lands the object on the ground";

    ASSERT_TRUE(agent->SetDestination(navtest::kWestFarCorner));
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Complete);
    loop_.Step(kDt);
    loop_.Step(kDt);
    EXPECT_GT(Dist2D(t.position(), navtest::kWestInland), 0.0f);
    EXPECT_EQ(t.position(), nav_.agents().Position(agent->id()));
    Vec3 v = agent->velocity().Normalized();
    // A dot product of 0.5 means within 60 degrees, which leaves room for a turn still in progress
    // after two frames.
    EXPECT_GT(Vec3::Dot(t.forward(), v), 0.5f) << "turning towards the walk";

    RunUntilArrived(agent, 30);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_LT(agent->remainingDistance(), 0.1f);
    EXPECT_LT(Dist2D(t.position(), navtest::kWestFarCorner), 0.1f);
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Complete);
}

TEST_F(NavMeshAgentTest, StandingAgentsLeaveTheirTransformAlone) {
    NavMeshAgent* agent = MakePerson(navtest::kWestInland);
    Transform& t = agent->transform();
    Vec3 moved{-141, 6, -141};
    t.SetPosition(moved);  // e.g. a jump tween on a standing person
    loop_.Run(30, kDt);
    EXPECT_EQ(t.position(), moved);
    // A new walk starts from where the object now is.
    ASSERT_TRUE(agent->SetDestination({-141, 0, -131}));
    // From z = -141 to -131 is 10. Had the path begun at the agent's old place near (-140, -140),
    // the distance would be sqrt(1 + 81), about 9.06, and fail.
    EXPECT_NEAR(agent->remainingDistance(), 10.0f, 0.05f);
    RunUntilArrived(agent, 30);
    EXPECT_LT(Dist2D(t.position(), {-141, 0, -131}), 0.1f);
}

TEST_F(NavMeshAgentTest, DisablingKeepsThePlaceAndEnablingWalksOnFromIt) {
    NavMeshAgent* agent = MakePerson(navtest::kWestInland);
    Transform& t = agent->transform();
    agent->SetDestination(navtest::kWestFarCorner);
    loop_.Run(60, kDt);
    Vec3 halfway = t.position();

    agent->SetEnabled(false);
    EXPECT_EQ(nav_.agents().AgentCount(), 0u);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination(navtest::kWestFarCorner));
    loop_.Run(60, kDt);
    EXPECT_EQ(t.position(), halfway);

    agent->SetEnabled(true);
    EXPECT_TRUE(agent->isOnNavMesh());
    // Disabling drops the path and enabling does not bring it back, so the walk needs a new
    // SetDestination.
    EXPECT_FALSE(agent->hasPath());
    EXPECT_LT(Dist2D(t.position(), halfway), 1e-3f);
    ASSERT_TRUE(agent->SetDestination(navtest::kWestFarCorner));
    RunUntilArrived(agent, 30);
    EXPECT_LT(Dist2D(t.position(), navtest::kWestFarCorner), 0.1f);
}

TEST_F(NavMeshAgentTest, DeactivatingOrDestroyingTheObjectFreesTheAgent) {
    NavMeshAgent* agent = MakePerson(navtest::kWestInland);
    GameObject& go = agent->gameObject();
    EXPECT_EQ(nav_.agents().AgentCount(), 1u);
    go.SetActive(false);
    EXPECT_EQ(nav_.agents().AgentCount(), 0u);
    go.SetActive(true);
    EXPECT_EQ(nav_.agents().AgentCount(), 1u);
    agent->SetDestination(navtest::kWestFarCorner);
    Destroy(&go);
    loop_.Step(kDt);
    EXPECT_EQ(nav_.agents().AgentCount(), 0u);
    EXPECT_EQ(nav_.agents().WalkingCount(), 0u);
}

TEST_F(NavMeshAgentTest, StoppedAndPausedAgentsStandStill) {
    NavMeshAgent* agent = MakePerson(navtest::kWestInland);
    Transform& t = agent->transform();
    agent->SetDestination(navtest::kWestFarCorner);
    loop_.Run(10, kDt);

    agent->SetIsStopped(true);
    Vec3 here = t.position();
    loop_.Run(30, kDt);
    EXPECT_EQ(t.position(), here);
    // Stopping holds the agent but keeps its path, so clearing the flag lets the walk go on
    // without a new destination.
    EXPECT_TRUE(agent->hasPath());
    agent->SetIsStopped(false);

    Time::SetTimeScale(0);
    loop_.Run(30, kDt);
    EXPECT_EQ(t.position(), here) << "agents walk on game time";
    // The scale is set through a static call and must be back at 1 before the walk, or
    // RunUntilArrived would use up its time with the agent at rest.
    Time::SetTimeScale(1);
    RunUntilArrived(agent, 30);
    EXPECT_LT(Dist2D(t.position(), navtest::kWestFarCorner), 0.1f);
}

TEST_F(NavMeshAgentTest, WarpMovesTheObject) {
    NavMeshAgent* agent = MakePerson(navtest::kWestInland);
    EXPECT_TRUE(agent->Warp({-120, 0, -140}));
    EXPECT_LT(Dist2D(agent->transform().position(), {-120, 0, -140}), 1e-3f);
    EXPECT_NEAR(agent->transform().position().y, 5.2f, 0.2f);
    EXPECT_FALSE(agent->Warp(navtest::kFarSea));
    // A warp that finds no navmesh returns false yet still puts the object at the exact point
    // asked for, and leaves the agent off the mesh.
    EXPECT_EQ(agent->transform().position(), navtest::kFarSea);
    EXPECT_FALSE(agent->isOnNavMesh());
}

TEST_F(NavMeshAgentTest, SettingsSurviveDisablingAndReachTheAgent) {
    NavMeshAgent* agent = MakePerson(navtest::kWestInland);
    agent->SetEnabled(false);
    agent->SetSpeed(7);
    agent->SetAvoidancePriority(150);
    agent->SetEnabled(true);
    EXPECT_FLOAT_EQ(nav_.agents().Params(agent->id()).speed, 7);
    EXPECT_EQ(agent->avoidancePriority(), 99);  // clamped once live
    agent->SetStoppingDistance(1.5f);
    EXPECT_FLOAT_EQ(nav_.agents().Params(agent->id()).stoppingDistance, 1.5f);
}

TEST(NavMeshAgentWithoutNavigation, WarnsAndStaysInert) {
    EngineLoop loop;
    // Capturing starts before AddComponent, as the warning is logged while the component is being
    // added.
    LogCapture capture;
    GameObject* go = GameObject::Create("lonely");
    auto* agent = go->AddComponent<NavMeshAgent>();
    EXPECT_EQ(capture.Count(LogLevel::Warning, "no Navigation"), 1);
    EXPECT_FALSE(agent->SetDestination({1, 0, 1}));
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Invalid);
    EXPECT_FALSE(agent->isOnNavMesh());
    loop.Run(3, kDt);
}
