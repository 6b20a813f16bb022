// Map areas and the area start-up: the looks of current, completed and locked areas on every Reload, the
// wait for the level's navmesh and for the features, the grid offset and the camera, the clean slate,
// the level-start report, the rise of a later start and the landmark of a win.

#include "game/map_area.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "economy/debug_service.h"
#include "economy/game_config.h"
#include "economy/game_state_service.h"
#include "economy/gameplay_service.h"
#include "economy/outside_services.h"
#include "engine/core/context.h"
#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/inject/container.h"
#include "engine/nav/ground_mesh.h"
#include "engine/nav/level_ground.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_data.h"
#include "engine/nav/navigation.h"
#include "engine/platform/files.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/touch_camera_controller.h"
#include "framework/ab_manager.h"
#include "framework/haptic_service.h"
#include "game/area_initer.h"
#include "game/landmark_presenter.h"
#include "engine/render/target_group.h"
#include "events/target_group_controller.h"
#include "game/level_nav_meshes.h"
#include "population/hazard_marker.h"
#include "population/human.h"
#include "population/human_appearance.h"
#include "population/poppable_bubble.h"
#include "services/analytics_service.h"
#include "services/remote_config_service.h"
#include "support/manual_remote_config.h"
#include "support/rectangle_level.h"
#include "support/scratch_data_dir.h"

namespace game {
namespace {

using testing::ManualRemoteConfig;

using engine::GameObject;
using engine::LogLevel;
using engine::Ref;
using engine::Vec2;
using engine::Vec3;

// Drives the start of a map area in a small hand-built scene and watches heights, fades, agents,
// counters and the game state. Areas are built first; then the navmeshes, the injection and the
// features arrive, and with the last of them the current area goes from Reload to Game. StartGame
// does this in the usual order, while other tests hold a step back or reorder it. WinCurrentArea
// followed by a Reload leads to the next area. The levels are built once and shared, while the
// fixture resets the static state of Human and Context before and after a test.
constexpr float kDt = 0.05f;

/// The three test levels: their grounds, and their navmeshes built once for the whole test program.
struct TestLevel {
    engine::LevelGround ground;
    // Shared by the ground renderers of the tests that build this area, so the mesh is not built
    // again.
    std::shared_ptr<const engine::GroundMesh> mesh;
    engine::NavMeshData navMesh;
};
// The map is made by a lambda on the first call and kept in a function static, so building
// grounds, meshes and navmeshes is paid for once however many tests ask. It is returned const
// because later tests rely on the same data.
const std::map<std::string, TestLevel>& TestLevels() {
    static const std::map<std::string, TestLevel> levels = [] {
        std::map<std::string, TestLevel> made;
        for (const engine::LevelGround& g :
             {testing::RectangleLevel("uk", "United Kingdom", -23, -20, 37, 40), testing::RectangleLevel("fr", "France", 100, 0, 140, 40),
              testing::RectangleLevel("de", "Germany", 200, 0, 240, 40)}) {
            TestLevel level{g, std::make_shared<const engine::GroundMesh>(engine::BuildGroundMesh(g)),
                            engine::BuildNavMeshData(g)};
            made.emplace(g.id, std::move(level));
        }
        return made;
    }();
    return levels;
}

class RecordingAnalytics final : public IAnalyticsService {
public:
    std::vector<std::string> starts;
    void Initialize() override {}
    void OnLevelStart(const std::string& level, const std::string& subLevel) override {
        // Joins both names with a bar, so an empty sub-level still shows: "0 uk|" is level "0 uk"
        // with no sub-level.
        starts.push_back(level + "|" + subLevel);
    }
    void OnLevelComplete(const std::string&, const std::string&, int) override {}
};

/// One area of the test map and the parts the tests look at.
struct Area {
    MapArea* map = nullptr;
    std::shared_ptr<engine::Material> material;
    std::vector<Human*> founders;
    std::vector<Ref<Human>> founderRefs;  // for tests in which a founder may be destroyed
    GameObject* sight = nullptr;
    GameObject* heroFields = nullptr;
    // The area and its ground renderer share this material, so the value read here is the one the
    // ground is drawn with.
    float Fade() const { return material->GetFloat(MapArea::kFadeProperty); }
    float Height() const { return map->transform().localPosition().y; }
};

/// The game scene in small: services as the composition root binds them, a camera rig, and three areas
/// uk, fr and de (in unlock order) with two founders each, all injected like the scene at start-up.
class MapAreaTest : public ::testing::Test {
protected:
    MapAreaTest() {
        engine::Context::ResetForTests();  // first area of the run, no level navmeshes
        Human::ResetShared();
        previousAnalytics_ = OutsideServices::SetAnalytics(&analytics);
        config.matureAge = 5;
        config.matingSpeed = {10.0f, -1.0f, 0.5f};
        config.agingSpeed = {2.0f, -0.5f, 0.5f};
        config.pathingFailDuration = 5;
        config.levels = {{"United Kingdom", "uk", 10, "levels/uk.json"},
                         {"France", "fr", 20, "levels/fr.json"},
                         {"Germany", "de", 30, "levels/de.json"}};
        gameplay.Construct(state, config);
        ab.Construct("");
        // These are bound as instances, so injected components work on the fixture's own objects
        // and a test sees their changes directly.
        container.BindInstance(debug);
        container.BindInstance(state);
        container.BindInstance(gameplay);
        container.BindInstance<GameConfig>(config);
        container.BindInstance(haptics);
        container.BindInstance(ab);

        rig = GameObject::Create("CameraRig");
        // The camera is a child of the rig, so moving the rig moves the view, while zoom and
        // boundaries stay with the controller on the camera.
        GameObject* cameraObject = GameObject::Create("Camera", &rig->transform());
        cameraObject->SetTag(engine::Camera::kMainCameraTag);
        cameraObject->AddComponent<engine::Camera>();
        controller = cameraObject->AddComponent<engine::TouchCameraController>();
    }
    ~MapAreaTest() override {
        // Checked in the destructor so that it also covers a test that an ASSERT ended early. A
        // test that provokes errors sets expectedErrors itself; otherwise a single logged error
        // fails it.
        EXPECT_EQ(log.Count(LogLevel::Error), expectedErrors) << "errors logged during the test";
        if (log.Count(LogLevel::Error) != expectedErrors)
            for (const auto& line : log.lines())
                if (line.level == LogLevel::Error) ADD_FAILURE() << line.text;
        OutsideServices::SetAnalytics(previousAnalytics_);
        Human::ResetShared();
        engine::Context::ResetForTests();
    }

    /// Builds an area over its level's ground; the founders stand at `founderAt` (world x-z on the ground).
    Area& MakeArea(const std::string& id, bool withSight, std::vector<Vec3> founderAt = {}) {
        const TestLevel& level = TestLevels().at(id);
        // Makes the entry on first use. References into a std::map stay valid when further areas
        // are added, so callers may keep the result.
        Area& a = areas[id];
        GameObject* root = GameObject::Create("Area_" + id);
        a.material = std::make_shared<engine::Material>("country_" + id);
        GameObject* ground = GameObject::Create("Ground", &root->transform());
        auto* renderer = ground->AddComponent<engine::MeshRenderer>();
        renderer->SetMesh(level.mesh);
        renderer->SetSharedMaterial(a.material);
        if (founderAt.empty()) {
            // The default pair stands in the middle of the ground at height 5, the second founder
            // 2 to the side: for uk, with x from -23 to 37 and z from -20 to 40, at (7, 5, 10) and
            // (9, 5, 10).
            const Vec3 c{(level.ground.minX + level.ground.maxX) / 2, 5,
                         (level.ground.minZ + level.ground.maxZ) / 2};
            founderAt = {c, c + Vec3{2, 0, 0}};
        }
        for (const Vec3& p : founderAt) {
            GameObject* person = GameObject::Create("Founder", &root->transform());
            person->transform().SetLocalPosition(p);
            person->AddComponent<engine::NavMeshAgent>();
            person->AddComponent<HumanAppearance>();
            auto* human = person->AddComponent<Human>();
            human->firstHuman = true;
            human->SetAge(config.matureAge);
            // Founders begin switched off; the tests expect the start of their area to switch them
            // on.
            person->SetActive(false);
            a.founders.push_back(human);
            a.founderRefs.emplace_back(human);
        }
        a.heroFields = GameObject::Create(MapArea::kHeroFieldsName, &root->transform());
        GameObject::Create("CupidField", &a.heroFields->transform());
        a.map = root->AddComponent<MapArea>();
        a.map->id = id;
        a.map->countryMaterial = a.material;
        if (withSight) {
            a.sight = GameObject::Create("Landmark", &root->transform());
            // Height 3 differs from width 2, so the tests can tell growth in y from a change of
            // the whole scale.
            a.sight->transform().SetLocalScale({2, 3, 2});
            a.map->SetSight(a.sight);
        }
        return a;
    }
    void MakeMap(bool ukSight = true, bool frSight = false, bool deSight = true) {
        MakeArea("uk", ukSight);
        MakeArea("fr", frSight);
        MakeArea("de", deSight);
    }
    // Brings all three levels at once; the test about the waiting adds single navmeshes itself.
    void ArriveNavMeshes() {
        for (const auto& [id, level] : TestLevels()) LevelNavMeshes::Add(level.navMesh);
    }
    /// What the composition root does once the scene is built.
    void InjectScene() { container.InjectScene(loop.scene()); }
    void DeliverFeatures(const std::string& features) {
        // The value is set before the fetch completes, so the waiting start finds it.
        remote.remote.Set("features", features);
        remote.Complete();
    }
    void Step(int frames = 1) { loop.Run(frames, kDt); }
    // Adding a half rounds to the nearest frame: a quotient that floating point leaves at 59.999
    // still gives 60 frames, not 59.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f)); }
    /// The whole first start: navmeshes in, scene injected, features "" delivered, one frame run.
    void StartGame(const std::string& features = "") {
        ArriveNavMeshes();
        InjectScene();
        // One frame lets the loader run and reach its wait for the features; the delivery then
        // starts the area within the call, without a further frame.
        Step();
        DeliverFeatures(features);
    }
    /// Brings the current area's counters to its goal while in Game: the win check sets Win.
    void WinCurrentArea() {
        // An ASSERT here leaves only this helper, and the calling test goes on after it.
        ASSERT_EQ(state.current(), GameState::Game);
        // Fifty of each sex is enough for all three areas, which the tests win one after another
        // with this helper.
        gameplay.MalePopulation().SetValue(50);
        gameplay.FemalePopulation().SetValue(50);
        ASSERT_EQ(state.current(), GameState::Win);
    }
    /// A person born in the area during play: under the area, counted into its counters.
    Human* BornIn(Area& a, Vec3 at, int32_t age) {
        GameObject* person = GameObject::Create("Baby", &a.map->transform());
        // A world position, unlike the founders' local one, because the area may be sunk or
        // rising.
        person->transform().SetPosition(at);
        person->AddComponent<engine::NavMeshAgent>();
        person->AddComponent<HumanAppearance>();
        auto* human = person->AddComponent<Human>();
        human->SetAge(age);
        // The scene was injected earlier, so a newcomer needs its own injection, and it comes
        // before Init so that the services are there.
        container.Inject(*person);
        human->Init();
        return human;
    }
    /// The people of the scene whose life is running (or starts with the next frame).
    std::vector<Human*> Living() {
        std::vector<Human*> all, living;
        loop.scene().FindObjectsOfType<Human>(all);
        // A founder that died is kept and put away, so being found is not proof of life; both the
        // active flag and the state are tested.
        for (Human* h : all)
            if (h->gameObject().activeInHierarchy() && h->state() != Human::State::Dead) living.push_back(h);
        return living;
    }
    /// Every agent under the area that is enabled.
    int EnabledAgents(const Area& a) {
        std::vector<engine::NavMeshAgent*> agents;
        a.map->gameObject().GetComponentsInChildren<engine::NavMeshAgent>(agents);
        int n = 0;
        // A bool adds 0 or 1. Children born in the area count as well as the founders.
        for (auto* agent : agents) n += agent->enabled();
        return n;
    }

    testing::ScratchDataDir dataDir{"area"};
    engine::EngineLoop loop;
    engine::Navigation navigation{loop};
    engine::LogCapture log;
    RecordingAnalytics analytics;
    DebugService debug;
    GameStateService state{debug};
    GameConfig config;
    GameplayService gameplay;
    ManualRemoteConfig remote;
    ABManager ab{remote};
    HapticService haptics;
    engine::Container container;
    GameObject* rig = nullptr;
    engine::TouchCameraController* controller = nullptr;
    std::map<std::string, Area> areas;
    int expectedErrors = 0;

private:
    IAnalyticsService* previousAnalytics_;
};

TEST(AreaIniterTest, GridOffsetRoundsTheCornerAwayFromZeroToWholeCells) {
    // The grid works in steps of 10: -23 becomes -30 and 47 becomes 50, away from zero on both
    // sides, while exact multiples such as 20 stay. Even 0.5 takes a whole step to 10, and
    // negative zero counts as 0.
    const std::vector<std::pair<float, int32_t>> cases = {{-23, -30}, {47, 50},     {0, 0},
                                                          {-0.0f, 0}, {20, 20},     {-20, -20},
                                                          {0.5f, 10}, {-0.5f, -10}, {199.9f, 200}};
    for (const auto& [corner, offset] : cases) EXPECT_EQ(AreaIniter::GridOffset(corner), offset) << corner;
}

TEST_F(MapAreaTest, FirstStartWaitsForTheFeaturesThenStartsTheCurrentArea) {
    MakeMap();
    ArriveNavMeshes();
    InjectScene();
    Area& uk = areas["uk"];
    EXPECT_EQ(uk.Height(), 0) << "the first start of a run stands at once";
    // Injection alone uses up the first start, which is why later starts rise from below.
    EXPECT_FALSE(MapArea::firstInit());
    EXPECT_EQ(areas["fr"].Height(), MapArea::kSunkHeight);
    EXPECT_EQ(areas["de"].Height(), MapArea::kSunkHeight);
    EXPECT_FALSE(areas["de"].sight->activeSelf()) << "a locked area hides its landmark";
    EXPECT_FALSE(uk.sight->activeSelf());

    Step(10);  // the loader ran a frame later and now waits for the A/B values
    EXPECT_TRUE(log.Contains(LogLevel::Info, "loading navmesh for United Kingdom"));
    // Three navmeshes have arrived, yet one surface is loaded: the current level's.
    EXPECT_EQ(navigation.navMesh().SurfaceCount(), 1);
    EXPECT_EQ(state.current(), GameState::Reload);
    EXPECT_FALSE(uk.founders[0]->gameObject().activeSelf());

    // The start runs inside this call, so the checks below need no further frame.
    DeliverFeatures("");
    EXPECT_EQ(state.current(), GameState::Game);
    for (Human* f : uk.founders) EXPECT_TRUE(f->gameObject().activeSelf());
    EXPECT_TRUE(uk.heroFields->activeSelf());
    // The ground's lower corner (-23, -20) rounded away from zero to tens: -23 gives -30 and -20
    // stays.
    EXPECT_EQ(Human::Grid().worldOffset(), (GridCell{-30, -20}));
    EXPECT_EQ(analytics.starts, (std::vector<std::string>{"0 uk|"}));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "JUBLY LEVEL START: 0 uk"));
    EXPECT_EQ(uk.Fade(), 0);
}

TEST_F(MapAreaTest, CameraFramesTheGroundAndCentresTheRigOnTheFounders) {
    MakeArea("uk", false, {{0, 0, 0}, {10, 0, 10}});
    StartGame();
    ASSERT_EQ(state.current(), GameState::Game);
    const engine::Bounds ground =
        areas["uk"].map->gameObject().GetComponentInChildren<engine::Renderer>()->bounds();
    EXPECT_EQ(controller->lowerBoundary(), (Vec2{ground.min.x - 35, ground.min.z - 80}));
    EXPECT_EQ(controller->upperBoundary(), (Vec2{ground.max.x + 35, ground.max.z + 30}));
    // The same lower corner in plain numbers: -23 - 35 = -58 and -20 - 80 = -100. It fails if the
    // renderer's bounds are wrong, which the two checks above would not notice.
    EXPECT_EQ(controller->lowerBoundary(), (Vec2{-58, -100}));
    const Vec3 at = rig->transform().position();
    // The founders' middle is (5, 0, 5), and the rig stands 20 further along z, at 25.
    EXPECT_NEAR(at.x, 5, 1e-4f);
    EXPECT_NEAR(at.y, 0, 1e-4f);
    EXPECT_NEAR(at.z, 25, 1e-4f);
    EXPECT_EQ(controller->zoom(), AreaIniter::kStartZoom);
}

TEST_F(MapAreaTest, NewMechanicLeavesTheCameraUntouched) {
    MakeArea("uk", false, {{0, 0, 0}, {10, 0, 10}});
    // Set to values the usual start would replace, so that an untouched camera can be told from
    // one that was framed.
    controller->SetZoom(50);
    rig->transform().SetPosition({70, 0, -40});
    // The name sits in the middle of the text: containing it is enough, the whole value need not
    // match.
    StartGame("Try NewMechanic now");
    ASSERT_EQ(state.current(), GameState::Game);
    EXPECT_EQ(rig->transform().position(), (Vec3{70, 0, -40}));
    EXPECT_EQ(controller->zoom(), 50);
    EXPECT_FALSE(controller->hasBoundaries());
}

TEST_F(MapAreaTest, StaysInReloadUntilTheLevelsNavMeshHasArrived) {
    MakeMap();
    InjectScene();
    // With the features in first, the navmesh is the one thing still missing.
    DeliverFeatures("");
    Step(30);
    EXPECT_EQ(state.current(), GameState::Reload);
    EXPECT_FALSE(log.Contains(LogLevel::Info, "loading navmesh for"));
    LevelNavMeshes::Add(TestLevels().at("fr").navMesh);  // another level's does not do
    Step(5);
    EXPECT_EQ(state.current(), GameState::Reload);
    LevelNavMeshes::Add(TestLevels().at("uk").navMesh);
    Step(3);
    EXPECT_EQ(state.current(), GameState::Game);
    EXPECT_EQ(analytics.starts.size(), 1u);
}

TEST_F(MapAreaTest, AnAreaWithoutALevelLogsTheErrorAndTheGameStaysInReload) {
    MakeMap();
    config.levels.erase(config.levels.begin());  // uk gone from the config after the economy checked it
    StartGame();
    Step(5);
    EXPECT_EQ(state.current(), GameState::Reload);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no level with this id"));
    // The number of errors is taken as found, so the destructor's check accepts them; the line
    // above has made sure that the expected message is among them.
    expectedErrors = log.Count(LogLevel::Error);
}

TEST_F(MapAreaTest, StartClearsThePreviousRunsPeopleBubblesAndHazards) {
    MakeMap();
    GameObject* hazard = GameObject::Create("Meteor");
    hazard->AddComponent<HazardMarker>();
    GameObject* bubble = GameObject::Create("BirthBubble");
    bubble->AddComponent<PoppableBubble>();
    GameObject* straggler = GameObject::Create("Straggler");
    straggler->AddComponent<engine::NavMeshAgent>();
    straggler->AddComponent<HumanAppearance>();
    // Marked like a founder, so its death puts it away instead of destroying it, unlike the hazard
    // and the bubble.
    straggler->AddComponent<Human>()->firstHuman = true;
    // Counters above 0, so the straggler's death does not restart the area.
    gameplay.MalePopulation().SetValue(1);
    gameplay.FemalePopulation().SetValue(1);
    // A Ref turns false when its object is destroyed, where the raw pointers would dangle.
    Ref<GameObject> hazardRef = hazard, bubbleRef = bubble, stragglerRef = straggler;
    StartGame();
    ASSERT_EQ(state.current(), GameState::Game);
    Step();
    EXPECT_FALSE(hazardRef);
    EXPECT_FALSE(bubbleRef);
    ASSERT_TRUE(stragglerRef);
    EXPECT_FALSE(straggler->activeSelf()) << "a hand-placed person of the last run dies and is put away";
    for (Human* f : areas["uk"].founders) EXPECT_TRUE(f->alive());
    EXPECT_EQ(state.current(), GameState::Game);
}

TEST_F(MapAreaTest, WonAreaShowsItsLandmarkThenLooksCompletedOnEveryReload) {
    MakeMap();
    StartGame();
    Area& uk = areas["uk"];
    WinCurrentArea();
    ASSERT_TRUE(uk.sight->activeSelf());
    // Read without a frame in between: the win itself flattens the landmark.
    EXPECT_EQ(uk.sight->transform().localScale().y, 0) << "the landmark grows out of the ground";
    StepSeconds(MapArea::kLandmarkGrowSeconds / 2);
    EXPECT_GT(uk.Fade(), 0);
    EXPECT_LT(uk.Fade(), 1);
    StepSeconds(MapArea::kFadeSeconds);
    EXPECT_NEAR(uk.sight->transform().localScale().y, 3, 1e-4f);
    EXPECT_EQ(uk.sight->transform().localScale().x, 2);
    EXPECT_NEAR(uk.Fade(), 1, 1e-5f);

    // The win unlocked fr: the next Reload starts it, uk stays completed on every Reload from now on.
    for (int reload = 0; reload < 2; ++reload) {
        // The first pass leaves the win and the second reloads from Game. The looks are checked
        // straight after the state change, before a frame runs, so they must be set by the change
        // itself.
        state.SetState(GameState::Reload);
        EXPECT_EQ(uk.Height(), 0);
        EXPECT_EQ(uk.Fade(), 1);
        EXPECT_TRUE(uk.sight->activeSelf());
        EXPECT_FALSE(uk.heroFields->activeSelf());
        EXPECT_FALSE(areas["de"].sight->activeSelf());
        Step(2);
        ASSERT_EQ(state.current(), GameState::Game);
        EXPECT_EQ(gameplay.CurrentAreaId(), "fr");
    }
}

TEST_F(MapAreaTest, TheLandmarksOutlineStandsWhileTheAreaIsPlayedUntilTheLandmarkRises) {
    MakeMap(true, true, false);  // de has no landmark: nothing to outline
    GameObject* targets = GameObject::Create("TargetGroup");
    auto* group = targets->AddComponent<engine::TargetGroup>();
    targets->AddComponent<TargetGroupController>();
    // Every area gets an outline, as the game scene gives them; injected with the scene.
    std::map<std::string, GameObject*> outlines;
    std::map<std::string, LandmarkPresenter*> presenters;
    for (auto& [id, a] : areas) {
        outlines[id] = GameObject::Create("Outline", &a.map->transform());
        presenters[id] = a.map->gameObject().AddComponent<LandmarkPresenter>();
        // Done before StartGame injects the scene, so the presenter knows its area and outline by
        // then.
        presenters[id]->Setup(a.map, outlines[id]);
    }
    StartGame();
    Step();
    EXPECT_TRUE(outlines["uk"]->activeSelf()) << "the current area shows what it will build";
    EXPECT_FALSE(outlines["fr"]->activeSelf()) << "a locked area does not";
    // Framed with the crowd while its outline shows, and while the win screen shows the landmark.
    const int framed = group->framedCount();
    EXPECT_TRUE(presenters["uk"]->framed());
    EXPECT_FALSE(presenters["fr"]->framed());
    WinCurrentArea();
    Step();
    EXPECT_FALSE(outlines["uk"]->activeSelf()) << "the landmark itself is up";
    EXPECT_TRUE(presenters["uk"]->framed()) << "and the win screen keeps it in view";
    EXPECT_FALSE(outlines["fr"]->activeSelf()) << "the next area is not played yet: no outline";
    EXPECT_FALSE(presenters["fr"]->framed()) << "nor is the sunk next area framed";
    EXPECT_EQ(group->framedCount(), framed);
    state.SetState(GameState::Reload);
    Step(3);
    EXPECT_FALSE(presenters["uk"]->framed());
    EXPECT_TRUE(presenters["fr"]->framed());
    EXPECT_EQ(group->framedCount(), framed) << "one landmark at a time";
    ASSERT_EQ(gameplay.CurrentAreaId(), "fr");
    EXPECT_FALSE(outlines["uk"]->activeSelf()) << "completed";
    EXPECT_TRUE(outlines["fr"]->activeSelf());
    WinCurrentArea();
    state.SetState(GameState::Reload);
    Step(3);
    ASSERT_EQ(gameplay.CurrentAreaId(), "de");
    // de is being played now but has no landmark, and without one the outline stays hidden.
    EXPECT_FALSE(outlines["de"]->activeSelf());
}

TEST_F(MapAreaTest, LandmarkGrowsOnRealTimeWhileTheFadeRunsOnGameTime) {
    MakeMap();
    StartGame();
    Area& uk = areas["uk"];
    WinCurrentArea();
    // A time scale of 0 stops game time while the loop still counts real time, which separates the
    // two animations.
    engine::Time::SetTimeScale(0);
    StepSeconds(MapArea::kLandmarkGrowSeconds + 0.1f);
    // The scale is static, so it is put back at once and does not reach later tests.
    engine::Time::SetTimeScale(1);
    EXPECT_NEAR(uk.sight->transform().localScale().y, 3, 1e-4f);
    EXPECT_EQ(uk.Fade(), 0);
}

TEST_F(MapAreaTest, AreaWithoutLandmarkKeepsFadeZeroThroughTheWinAndShowsOneFromTheNextReload) {
    MakeMap(true, false, true);
    StartGame();
    WinCurrentArea();
    state.SetState(GameState::Reload);
    Step(2);
    Area& fr = areas["fr"];
    ASSERT_EQ(gameplay.CurrentAreaId(), "fr");
    ASSERT_EQ(state.current(), GameState::Game);
    EXPECT_EQ(fr.Fade(), 0);
    WinCurrentArea();
    // One second longer than a whole fade, so a fade that had begun would be visible by now.
    StepSeconds(MapArea::kFadeSeconds + 1);
    EXPECT_EQ(fr.Fade(), 0) << "without a landmark nothing shows the win";
    state.SetState(GameState::Reload);
    EXPECT_EQ(fr.Fade(), 1);
    EXPECT_EQ(fr.Height(), 0);
    EXPECT_FALSE(fr.heroFields->activeSelf());
}

TEST_F(MapAreaTest, LaterStartRisesOverThreeSecondsWithItsAgentsOff) {
    MakeMap();
    StartGame();
    WinCurrentArea();
    state.SetState(GameState::Reload);
    Area& fr = areas["fr"];
    EXPECT_EQ(fr.Height(), MapArea::kSunkHeight) << "a later start does not stand at once";
    Step(2);
    ASSERT_EQ(state.current(), GameState::Game);
    EXPECT_EQ(EnabledAgents(fr), 0) << "the founders do not walk while the ground rises";
    StepSeconds(MapArea::kRiseSeconds / 2);
    EXPECT_GT(fr.Height(), MapArea::kSunkHeight);
    EXPECT_LT(fr.Height(), 0);
    EXPECT_EQ(EnabledAgents(fr), 0);
    // The second half plus one frame, so that rounding in the summed frame times cannot leave the
    // rise just short.
    StepSeconds(MapArea::kRiseSeconds / 2 + kDt);
    EXPECT_EQ(fr.Height(), 0);
    EXPECT_EQ(EnabledAgents(fr), 2);
}

TEST_F(MapAreaTest, RestartedAreaKeepsItsFoundersAndItsLandmarkStillGrowsToFullHeight) {
    MakeMap();
    StartGame();
    Area& uk = areas["uk"];
    gameplay.Restart();  // state Reload, same area
    ASSERT_EQ(state.current(), GameState::Reload);
    Step(2);
    ASSERT_EQ(state.current(), GameState::Game);
    EXPECT_EQ(analytics.starts.size(), 2u);
    Step();  // a death's destroy would take effect here
    for (const Ref<Human>& f : uk.founderRefs) {
        ASSERT_TRUE(f) << "a founder was destroyed by its own area's restart";
        EXPECT_TRUE(f->gameObject().activeSelf()) << "the founders start again";
    }
    EXPECT_EQ(EnabledAgents(uk), 0) << "a restarted area standing at 0 still holds its agents for the rise";
    StepSeconds(MapArea::kRiseSeconds + kDt);
    EXPECT_EQ(EnabledAgents(uk), 2);

    // Both starts wait for the win; the landmark grows once, to its own height.
    WinCurrentArea();
    StepSeconds(MapArea::kLandmarkGrowSeconds + kDt);
    EXPECT_NEAR(uk.sight->transform().localScale().y, 3, 1e-4f);
}

TEST_F(MapAreaTest, ARestartWithChildrenAliveLeavesExactlyTheFoundingPair) {
    MakeMap();
    StartGame();
    Area& uk = areas["uk"];
    Step();
    const Vec3 c = uk.founders[0]->transform().position();
    // Three newborns one unit apart and one adult: with the two founders that makes six living.
    for (int i = 0; i < 3; ++i) BornIn(uk, c + Vec3{1.0f + static_cast<float>(i), 0, 1}, 0);
    BornIn(uk, c + Vec3{0, 0, 3}, config.matureAge);
    Step();
    ASSERT_EQ(Living().size(), 6u);
    ASSERT_GT(gameplay.MalePopulation().Value() + gameplay.FemalePopulation().Value(), 2);

    gameplay.Restart();
    Step(2);
    ASSERT_EQ(state.current(), GameState::Game);
    Step();
    const std::vector<Human*> living = Living();
    ASSERT_EQ(living.size(), 2u) << "only the founders start again";
    for (Human* h : living) EXPECT_TRUE(h->firstHuman);
    // The founders are one male and one female, and the counters must fall back to exactly them,
    // without a remainder from the children.
    EXPECT_EQ(gameplay.MalePopulation().Value(), 1);
    EXPECT_EQ(gameplay.FemalePopulation().Value(), 1);
    EXPECT_EQ(Human::totalPopulation, 2);
    EXPECT_EQ(analytics.starts.size(), 2u) << "a start with its founding pair is reported";
}

TEST_F(MapAreaTest, AnAreaComingRoundAgainStartsWithItsFoundersPlacedAsAtFirst) {
    MakeMap();
    StartGame();
    Area& uk = areas["uk"];
    Step();
    std::vector<Vec3> placed;
    // Local positions, since the area's own height changes between sunk and standing.
    for (Human* f : uk.founders) placed.push_back(f->transform().localPosition());
    // Moves both founders away from where they were placed; otherwise a start that leaves them
    // where they are would pass as well.
    for (Human* f : uk.founders) f->agent()->Warp(f->transform().position() + Vec3{4, 0, 3});
    // uk, fr, de won in a row: the unlocked list slides and uk is current again. Its founders died when
    // fr started.
    for (const char* next : {"fr", "de", "uk"}) {
        WinCurrentArea();
        state.SetState(GameState::Reload);
        Step(2);
        ASSERT_EQ(state.current(), GameState::Game) << "starting " << next;
        ASSERT_EQ(gameplay.CurrentAreaId(), next);
    }
    Step();
    const std::vector<Human*> living = Living();
    ASSERT_EQ(living.size(), 2u);
    // The Ref is tested before the raw pointer is used. Height is not compared, as it depends on
    // the ground and not on the placing.
    for (size_t i = 0; i < uk.founders.size(); ++i) {
        ASSERT_TRUE(uk.founderRefs[i]);
        EXPECT_TRUE(uk.founders[i]->alive());
        EXPECT_NEAR(uk.founders[i]->transform().localPosition().x, placed[i].x, 1e-3f);
        EXPECT_NEAR(uk.founders[i]->transform().localPosition().z, placed[i].z, 1e-3f);
    }
    // The same area as in the first start, but the number in front has gone from 0 to 2.
    EXPECT_EQ(analytics.starts.back(), "2 uk|");
}

TEST_F(MapAreaTest, FoundersOfALaterStartStandOnTheRisingGround) {
    MakeMap();
    StartGame();
    WinCurrentArea();
    state.SetState(GameState::Reload);
    Step(2);
    Area& fr = areas["fr"];
    ASSERT_EQ(state.current(), GameState::Game);
    // The test ground lies at height 5 above its area's origin.
    auto expectOnTheGround = [&](float t) {
        // The expected height moves with the area: with the ground 5 above the origin, an area at
        // -10 wants its founders near -5.
        for (Human* f : fr.founders)
            EXPECT_NEAR(f->transform().position().y, fr.Height() + 5, 0.5f) << "at " << t << " s of the rise";
    };
    for (float t = 0; t < MapArea::kRiseSeconds; t += 0.5f) {
        expectOnTheGround(t);
        StepSeconds(0.5f);
    }
    Step();
    ASSERT_EQ(fr.Height(), 0);
    expectOnTheGround(MapArea::kRiseSeconds);
}

TEST_F(MapAreaTest, ReloadsBeforeTheFeaturesArriveStartTheAreaOnce) {
    MakeMap();
    ArriveNavMeshes();
    InjectScene();
    Step(2);
    // Another start is asked for while the earlier one still waits for the features. The delivery
    // ends the waiting for all of them, yet one report must come out.
    state.SetState(GameState::Reload);
    Step(2);
    state.SetState(GameState::Reload);
    Step(2);
    DeliverFeatures("");
    EXPECT_EQ(state.current(), GameState::Game);
    EXPECT_EQ(analytics.starts.size(), 1u) << "only the latest reload starts the area";
}

TEST_F(MapAreaTest, DisabledAreaReadsAsCompleted) {
    MakeMap();
    StartGame();
    Area& uk = areas["uk"];
    ASSERT_EQ(uk.Fade(), 0);
    // Disabling the component sets the fade at once; no frame runs before the check.
    uk.map->SetEnabled(false);
    EXPECT_EQ(uk.Fade(), 1);
}

}  // namespace
}  // namespace game
