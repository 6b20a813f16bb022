// The group framer: every framed member's sphere ends inside the view, the viewing direction never
// changes, weights pull the aim, and the pose eases on real time.

#include "engine/render/target_group_framer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/camera_brain.h"
#include "engine/render/screen.h"
#include "engine/render/target_group.h"

namespace engine {
namespace {

// Runs a framer, a target group and a main camera together and checks the resulting view. Tests
// put members into the group and step the loop. The framer works out a position from the group,
// and the camera brain carries it to the lens, whose projection is then measured. Blending and
// damping are zero unless a test sets them, so the pose is reached without easing and can be
// checked after a frame or two.
constexpr float kDt = 1.0f / 30;

class TargetGroupFramerTest : public ::testing::Test {
protected:
    TargetGroupFramerTest() {
        Context::ResetForTests();  // portrait 540 x 960: the narrow axis is the horizontal one
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag(Camera::kMainCameraTag);
        lens = cam->AddComponent<Camera>();
        cam->AddComponent<CameraBrain>()->SetBlendSeconds(0);
        group = GameObject::Create("Group")->AddComponent<TargetGroup>();
        GameObject* f = GameObject::Create("Framer");
        // The framer moves the camera but keeps this rotation, so it has to be set here: it
        // decides the direction for the whole test.
        f->transform().SetRotation(kDownward);
        framer = f->AddComponent<TargetGroupFramer>();
        framer->SetTargetGroup(group);
        framer->SetDamping(0);
    }
    GameObject* Member(Vec3 p, float weight = 1, float radius = 5) {
        GameObject* o = GameObject::Create("member");
        o->transform().SetPosition(p);
        group->AddMember(o->transform(), weight, radius);
        members.push_back(o);
        return o;
    }
    // Every member's sphere, sampled at its extremes across the view, lies inside the screen.
    void ExpectAllInView(const char* when) const {
        const Transform& t = lens->transform();
        for (const TargetGroup::Target& m : group->targets()) {
            // The group can still hold entries whose object is destroyed, and a member without
            // weight isn't framed, so neither has to be in view.
            if (!m.object || m.weight <= 0) continue;
            const Vec3 c = m.object->transform().position();
            const Vec3 offsets[] = {
                {}, t.right() * m.radius, t.right() * -m.radius, t.up() * m.radius, t.up() * -m.radius};
            for (Vec3 o : offsets) {
                const Vec3 v = lens->WorldToViewportPoint(c + o);
                // Depth is checked too, because a point behind the camera can still project to x
                // and y between 0 and 1.
                EXPECT_GT(v.z, lens->nearClipPlane()) << when;
                EXPECT_GE(v.x, 0) << when;
                EXPECT_LE(v.x, 1) << when;
                EXPECT_GE(v.y, 0) << when;
                EXPECT_LE(v.y, 1) << when;
            }
        }
    }

    static inline const Quat kDownward = Quat::Euler(60, 0, 0);
    EngineLoop loop;
    Camera* lens = nullptr;
    TargetGroup* group = nullptr;
    TargetGroupFramer* framer = nullptr;
    std::vector<GameObject*> members;
};

TEST_F(TargetGroupFramerTest, KeepsEveryMemberInsideTheViewAndItsDirection) {
    struct Case {
        const char* what;
        std::vector<Vec3> points;
    };
    const Case cases[] = {
        {"one point", {{0, 5, 0}}},
        {"wide on x", {{-200, 5, 0}, {200, 5, 0}, {0, 5, 10}}},
        {"deep on z", {{0, 5, -150}, {0, 5, 150}}},
        {"off-centre box", {{300, 5, 40}, {340, 5, 90}, {310, 5, 60}, {400, 30, 20}}},
    };
    for (const Case& c : cases) {
        // The old members are destroyed without being removed from the group, so each later case
        // also checks that dead entries don't affect the framing. Clearing the vector drops the
        // pointers only.
        for (GameObject* m : members) Destroy(m);
        members.clear();
        loop.Run(1, kDt);
        for (Vec3 p : c.points) Member(p);
        loop.Run(2, kDt);
        ExpectAllInView(c.what);
        EXPECT_EQ(framer->transform().rotation(), kDownward) << c.what;
        EXPECT_NEAR(Vec3::Dot(lens->transform().forward(), kDownward * Vec3::Forward()), 1, 1e-5f) << c.what;
    }
}

TEST_F(TargetGroupFramerTest, FitsTightlyAndLetsHeavyMembersPullTheAim) {
    framer->SetFramingSize(1);
    Member({-100, 5, 0});
    GameObject* right = Member({100, 5, 0});
    loop.Run(1, kDt);
    ExpectAllInView("tight");
    // Tight: one of the spheres touches a side of the screen.
    const float edge =
        lens->WorldToViewportPoint(right->transform().position() + lens->transform().right() * 5).x;
    EXPECT_GT(edge, 0.97f);
    EXPECT_LE(edge, 1.0f);

    group->AddMember(right->transform(), 3, 5);
    loop.Run(1, kDt);
    // The midpoint between the members was the aim under equal weights. As the aim moves towards x
    // = 100, that point slides into the left half of the screen.
    EXPECT_LT(lens->WorldToViewportPoint({0, 5, 0}).x, 0.5f) << "the aim leans towards the heavy member";
    ExpectAllInView("weighted");
}

TEST_F(TargetGroupFramerTest, EasesOnRealTimeAndHoldsWithNothingToFrame) {
    Member({0, 5, 0});
    framer->SetDamping(0.5f);
    loop.Run(1, kDt);
    const Vec3 start = lens->transform().position();  // first frame live: placed at once

    members[0]->transform().SetPosition({100, 5, 0});
    Vec3 target;
    // DesiredPosition gives the goal without damping, which the eased position can be measured
    // against.
    ASSERT_TRUE(framer->DesiredPosition(*lens, target));
    loop.Run(15, kDt);  // one damping time
    const float done = (lens->transform().position().x - start.x) / (target.x - start.x);
    // 15 frames of 1/30 s make 0.5 s, one damping time, after which an exponential approach has
    // covered 1 - 1/e = 0.632 of the way.
    EXPECT_NEAR(done, 0.632f, 0.01f);
    loop.Run(150, kDt);
    // By now 5.5 s, or 11 damping times, have passed, so about 100 * e^-11 = 0.002 units remain.
    EXPECT_NEAR(lens->transform().position().x, target.x, 1e-2f);

    group->RemoveMember(members[0]->transform());
    const Vec3 held = lens->transform().position();
    loop.Run(3, kDt);
    EXPECT_FALSE(framer->DesiredPosition(*lens, target));
    EXPECT_EQ(lens->transform().position().x, held.x) << "an empty group leaves the pose alone";
}

TEST_F(TargetGroupFramerTest, RejectsBadSettings) {
    // The framing size must be above 0 and at most 1; the tight fit test uses 1 itself. A damping
    // of 0 is valid, as the fixture shows, and only negative values are refused.
    EXPECT_THROW(framer->SetFramingSize(0), std::invalid_argument);
    EXPECT_THROW(framer->SetFramingSize(1.5f), std::invalid_argument);
    EXPECT_THROW(framer->SetDamping(-1), std::invalid_argument);
    EXPECT_THROW(framer->SetDistanceLimits(5, 1), std::invalid_argument);
    EXPECT_THROW(group->AddMember(framer->transform(), -1, 1), std::invalid_argument);
}

}  // namespace
}  // namespace engine
