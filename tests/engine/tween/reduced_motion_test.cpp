// Reduced motion, applied by the tween engine itself: punches and shakes stand still, bouncing and
// overshooting eases run as plain ones, and every tween still ends where it would have.

#include <gtest/gtest.h>

#include "engine/core/accessibility.h"
#include "engine/core/context.h"
#include "engine/core/engine_loop.h"
#include "engine/tween/tweens.h"

namespace engine::tween {
namespace {

// Runs tweens on a real loop with reduced motion switched on and checks the transform after every
// step, so a brief swing cannot hide between start and end. The constructor body sets the option
// once the members exist, and the destructor resets the context while the loop is still alive,
// since members are destroyed after the destructor body.
class ReducedMotionTest : public ::testing::Test {
protected:
    ReducedMotionTest() { Accessibility::SetReducedMotion(true); }
    ~ReducedMotionTest() override { Context::ResetForTests(); }

    EngineLoop loop;
    GameObject* object = GameObject::Create("tweened");
    Transform& t = object->transform();
};

TEST_F(ReducedMotionTest, PunchesAndShakesLeaveTheObjectWhereItIsAndStillComplete) {
    t.SetLocalScale({2, 2, 2});
    t.SetLocalPosition({1, 2, 3});
    int completions = 0;
    DOPunchScale(t, {0.5f, 0.5f, 0.5f}, 0.5f).OnComplete([&] { ++completions; });
    DOPunchPosition(t, {0, 1, 0}, 0.5f).OnComplete([&] { ++completions; });
    DOPunchRotation(t, {0, 0, 45}, 0.5f).OnComplete([&] { ++completions; });
    DOShakePosition(t, 0.5f, 3.0f).OnComplete([&] { ++completions; });
    // Seven steps reach 0.49 s and the eighth passes the 0.5 s duration, so the last pass also
    // covers the frame on which the tweens complete.
    for (int i = 0; i < 8; ++i) {
        loop.Step(0.07f);
        EXPECT_EQ(t.localScale(), Vec3(2, 2, 2)) << "step " << i;
        EXPECT_EQ(t.localPosition(), Vec3(1, 2, 3)) << "step " << i;
        EXPECT_EQ(t.localRotation(), Quat::Identity()) << "step " << i;
    }
    EXPECT_EQ(completions, 4);
}

TEST_F(ReducedMotionTest, BouncingAndOvershootingEasesRiseWithoutPassingTheirEnd) {
    struct Case {
        Ease ease;
        float from, to;
    };
    // Out eases are run upwards and In eases downwards, where an unreduced curve would break a
    // check: InBack at -0.1 would put the scale at 1.1, above its start, and OutBounce would fall
    // back after its first landing.
    for (const Case& c : {Case{Ease::OutBounce, 0, 1}, Case{Ease::OutBack, 0, 1}, Case{Ease::InBack, 1, 0},
                          Case{Ease::InBounce, 1, 0}}) {
        t.SetLocalScale({c.from, c.from, c.from});
        DOScale(t, c.to, 0.5f).SetEase(c.ease);
        float last = c.from;
        for (int i = 0; i < 6; ++i) {
            loop.Step(0.1f);
            const float x = t.localScale().x;
            if (c.to > c.from) {
                EXPECT_GE(x, last) << EaseName(c.ease) << " step " << i;
                EXPECT_LE(x, c.to) << EaseName(c.ease) << " step " << i;
            } else {
                EXPECT_LE(x, last) << EaseName(c.ease) << " step " << i;
                EXPECT_GE(x, c.to) << EaseName(c.ease) << " step " << i;
            }
            last = x;
        }
        EXPECT_EQ(t.localScale().x, c.to) << EaseName(c.ease);
    }
}

TEST_F(ReducedMotionTest, WithTheOptionOffTheSamePunchMovesAgain) {
    // The fixture has already turned the option on, so it must be turned off before the punch is
    // made.
    Accessibility::SetReducedMotion(false);
    DOPunchScale(t, {0.5f, 0.5f, 0.5f}, 1.0f);
    loop.Step(0.05f);
    EXPECT_NE(t.localScale(), Vec3(1, 1, 1));
}

}  // namespace
}  // namespace engine::tween
