// The camera-target controller: the four corners track the population's bounding box, temporary targets
// join and leave the group through their removal callbacks, and the instance goes with the controller.

#include "events/target_group_controller.h"

#include <gtest/gtest.h>

#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"
#include "engine/render/target_group.h"
#include "population/human.h"
#include "population/population_grid.h"

namespace game {
namespace {

// An ASSERT leaves only the function it stands in, so an empty reference ends this helper before
// the dereference below, while the calling test carries on. The label tells which corner failed.
void ExpectAt(const engine::Ref<engine::GameObject>& o, engine::Vec3 p, const char* what) {
    ASSERT_TRUE(o) << what;
    const engine::Vec3 q = o->transform().position();
    EXPECT_FLOAT_EQ(q.x, p.x) << what;
    EXPECT_FLOAT_EQ(q.y, p.y) << what;
    EXPECT_FLOAT_EQ(q.z, p.z) << what;
}

class TargetGroupControllerTest : public ::testing::Test {
protected:
    // The camera area is reset before the controller exists, so its first frame sees an unset box.
    // The group is added to the same object ahead of the controller, which the tests expect to
    // report it as its targetGroup.
    TargetGroupControllerTest() {
        Human::ResetCameraArea();
        holder = engine::GameObject::Create("TargetGroup");
        group = holder->AddComponent<engine::TargetGroup>();
        controller = holder->AddComponent<TargetGroupController>();
    }
    // The scene goes first, then the population's shared data. A test writes its own edges into
    // the shared grid, and these would otherwise reach the next test.
    ~TargetGroupControllerTest() override {
        loop.scene().Clear();
        Human::ResetShared();
    }
    engine::Transform& Hazard(const char* name) { return engine::GameObject::Create(name)->transform(); }

    engine::EngineLoop loop;
    engine::GameObject* holder = nullptr;
    engine::TargetGroup* group = nullptr;
    TargetGroupController* controller = nullptr;
};

TEST_F(TargetGroupControllerTest, FourCornersFollowTheEdgesOfThePopulation) {
    EXPECT_EQ(TargetGroupController::instance(), controller);
    EXPECT_EQ(controller->targetGroup(), group);
    ASSERT_EQ(group->targets().size(), 4u);
    for (const engine::TargetGroup::Target& t : group->targets()) {
        EXPECT_EQ(t.object->name(), "tgDummy");
        EXPECT_FLOAT_EQ(t.weight, 1);
        EXPECT_FLOAT_EQ(t.radius, 5);
    }

    loop.Run(1);
    // With no population every edge sits at zero, and the height of 5 is the default groundOffset.
    // The same field set to 2 below gives a height of 2.
    for (const auto& d : controller->dummies()) ExpectAt(d, {0, 5, 0}, "an unset box: all at the origin");

    PopulationGrid& grid = Human::Grid();
    // Each corner sits on one edge, at the middle of the other axis. Here the middle of x is (-10
    // + 30) / 2 = 10 and the middle of z is (40 + 100) / 2 = 70, so the max-x corner goes to (30,
    // 70) and the min-z corner to (10, 40).
    grid.PopMinX = -10;
    grid.PopMaxX = 30;
    grid.PopMinZ = 40;
    grid.PopMaxZ = 100;
    controller->groundOffset = 2;
    loop.Run(1);
    // The order is fixed: max x, min x, min z, max z. The checks below go by index, so a
    // reordering in the controller shows up here.
    const auto& d = controller->dummies();
    ExpectAt(d[0], {30, 2, 70}, "max-x edge");
    ExpectAt(d[1], {-10, 2, 70}, "min-x edge");
    ExpectAt(d[2], {10, 2, 40}, "min-z edge");
    ExpectAt(d[3], {10, 2, 100}, "max-z edge");
}

TEST_F(TargetGroupControllerTest, TemporaryTargetsLeaveThroughTheirCallbacksOnly) {
    engine::Transform& meteor = Hazard("Meteor");
    engine::Transform& hero = Hazard("Hero");
    auto removeMeteor = controller->AddTemporaryTarget(meteor);
    auto removeHero = controller->AddTemporaryTarget(hero);
    ASSERT_EQ(group->targets().size(), 6u);
    const int m = group->FindMember(&meteor.gameObject());
    // FindMember answers -1 for an object that isn't in the group. The test must stop here in that
    // case, because the cast to size_t below would turn -1 into a huge index.
    ASSERT_GE(m, 0);
    EXPECT_FLOAT_EQ(group->targets()[static_cast<size_t>(m)].weight, 1);
    EXPECT_FLOAT_EQ(group->targets()[static_cast<size_t>(m)].radius, 5);

    removeMeteor();
    EXPECT_EQ(group->FindMember(&meteor.gameObject()), -1);
    EXPECT_GE(group->FindMember(&hero.gameObject()), 0) << "the others stay";
    removeMeteor();  // no longer a member: nothing happens
    EXPECT_EQ(group->targets().size(), 5u);

    // A target destroyed before its callback runs: the group skips it and the callback is harmless.
    engine::Destroy(&hero.gameObject());
    loop.Run(1);
    // Only the four corners are framed now: the meteor was removed by its callback, and the hero
    // no longer exists although its callback hasn't run yet.
    EXPECT_EQ(group->framedCount(), 4);
    removeHero();
    EXPECT_EQ(group->targets().size(), 4u);
}

TEST_F(TargetGroupControllerTest, WithTheControllerGoneThereIsNoInstanceAndOldCallbacksDoNothing) {
    // The callback is kept beyond the life of both the controller and its group, which go together
    // with the holder. The virus itself stays alive, so a callback that looked only at its target
    // would still try to reach the group.
    auto remove = controller->AddTemporaryTarget(Hazard("Virus"));
    engine::Destroy(holder);
    loop.Run(1);
    EXPECT_EQ(TargetGroupController::instance(), nullptr);
    EXPECT_NO_THROW(remove());
    EXPECT_EQ(loop.scene().Find("tgDummy"), nullptr) << "the corners go with the controller";
}

}  // namespace
}  // namespace game
