// Easing curves: exact end points, known mid values, and the overshoot of the Back curves.

#include "engine/tween/ease.h"

#include <gtest/gtest.h>

namespace engine::tween {
namespace {

// Pins the easing curves by calling Evaluate directly, with no loop or tween involved. End points
// are compared with exact equality, because a tween relies on them to land on its target value,
// while the mid values allow a small rounding error. The last test samples the Back curves to
// measure how far they leave the 0 to 1 range.
TEST(EaseTest, EndPointsAreExact) {
    const Ease all[] = {Ease::Linear,  Ease::InQuad,   Ease::OutQuad,   Ease::InOutQuad, Ease::InBack,
                        Ease::OutBack, Ease::InBounce, Ease::OutBounce, Ease::OutCirc,   Ease::InExpo};
    for (Ease e : all) {
        EXPECT_EQ(Evaluate(e, 0.0f), 0.0f) << EaseName(e);
        EXPECT_EQ(Evaluate(e, 1.0f), 1.0f) << EaseName(e);
        EXPECT_EQ(Evaluate(e, -0.5f), 0.0f) << EaseName(e) << " clamps below";
        EXPECT_EQ(Evaluate(e, 1.5f), 1.0f) << EaseName(e) << " clamps above";
    }
}

TEST(EaseTest, MidValues) {
    struct Case {
        Ease ease;
        float t, expected, overshoot;
    };
    // The mid values follow from the curve formulas. InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125,
    // and InBounce at 0.5 mirrors OutBounce: 1 - 0.765625 = 0.234375.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f, kDefaultOvershoot},
        {Ease::InQuad, 0.5f, 0.25f, kDefaultOvershoot},
        {Ease::OutQuad, 0.5f, 0.75f, kDefaultOvershoot},
        {Ease::InOutQuad, 0.25f, 0.125f, kDefaultOvershoot},
        {Ease::InOutQuad, 0.5f, 0.5f, kDefaultOvershoot},
        {Ease::InOutQuad, 0.75f, 0.875f, kDefaultOvershoot},
        {Ease::InBack, 0.5f, -0.0876975f, kDefaultOvershoot},
        {Ease::OutBack, 0.5f, 1.0876975f, kDefaultOvershoot},
        {Ease::OutBack, 0.5f, 1.125f, 2.0f},  // a larger overshoot goes further
        {Ease::OutBounce, 0.5f, 0.765625f, kDefaultOvershoot},
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f, kDefaultOvershoot},  // the first landing
        {Ease::InBounce, 0.5f, 0.234375f, kDefaultOvershoot},
        {Ease::OutCirc, 0.5f, 0.8660254f, kDefaultOvershoot},
        {Ease::InExpo, 0.5f, 0.03125f, kDefaultOvershoot},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t, c.overshoot), c.expected, 1e-5f)
            << EaseName(c.ease) << " at " << c.t;
}

TEST(EaseTest, OutBackPeaksAboveOneAndInBackDipsBelowZero) {
    float peak = 0, dip = 0;
    // Samples run from 0.01 to 0.99, leaving out the end points, so the extremes found here come
    // from inside the curve.
    for (int i = 1; i < 100; ++i) {
        peak = std::max(peak, Evaluate(Ease::OutBack, i / 100.0f));
        dip = std::min(dip, Evaluate(Ease::InBack, i / 100.0f));
    }
    EXPECT_NEAR(peak, 1.1f, 0.005f);  // the customary overshoot is about 10 %
    EXPECT_NEAR(dip, -0.1f, 0.005f);
}

}  // namespace
}  // namespace engine::tween
