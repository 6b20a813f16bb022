// Tweens driven by the frame loop: clocks, completion, kill, targets, delays, punch and shake.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/core/engine_loop.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/tween/tweens.h"

namespace engine::tween {
namespace {

// Drives tweens through EngineLoop in fixed steps and reads the results from a transform, a
// captured float or the log. Creating a tween registers it with the running loop, each step
// advances it, and the returned handle can watch or kill it. Most expected values come from
// elapsed time divided by duration, passed through the ease. ActiveCount shows whether finished or
// killed tweens have really left the engine.
class TweenTest : public ::testing::Test {
protected:
    EngineLoop loop;
    LogCapture capture;
    // Members are initialised in declaration order, so the object must stay above the reference
    // that is bound to its transform.
    GameObject* object = GameObject::Create("tweened");
    Transform& t = object->transform();
};

TEST_F(TweenTest, RealTimeTweenRunsWhilePausedAndGameTimeTweenWaits) {
    float game = -1, real = -1;
    DOFloat(0, 10, 1, [&](float v) { game = v; });
    DOFloat(0, 10, 1, [&](float v) { real = v; }).SetUpdate(true);
    Time::SetTimeScale(0);
    loop.Run(10, 0.1f);
    EXPECT_EQ(real, 10.0f);
    // The variable began at -1, so reading 0 shows that the setter received the start value even
    // though game time stood still.
    EXPECT_EQ(game, 0.0f);
    Time::SetTimeScale(1);
    loop.Run(10, 0.1f);
    EXPECT_EQ(game, 10.0f);
}

TEST_F(TweenTest, OnCompleteRunsOnceAtTheExactEndValue) {
    int completions = 0;
    Vec3 atCompletion;
    TweenHandle h = DOScale(t, 2, 0.5f).SetEase(Ease::OutBounce).OnComplete([&] {
        ++completions;
        // Reading the scale inside the callback proves that the end value is applied before
        // completion is reported.
        atCompletion = t.localScale();
    });
    loop.Run(4, 0.1f);
    EXPECT_TRUE(h.IsActive());
    EXPECT_EQ(completions, 0);
    loop.Step(0.1f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(atCompletion, Vec3(2, 2, 2));
    EXPECT_FALSE(h.IsActive());
    loop.Run(10, 0.1f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(ActiveCount(), 0);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    float v = 0;
    DOFloat(0, 1, 1, [&](float x) { v = x; });
    // Half way through, OutQuad gives 1 - 0.5 * 0.5 = 0.75, where a linear ease would give 0.5.
    loop.Run(5, 0.1f);
    EXPECT_NEAR(v, 0.75f, 1e-5f);
}

TEST_F(TweenTest, KillStopsWithoutCompletingAndKillCompleteJumpsToTheEnd) {
    int completions = 0;
    TweenHandle stopped =
        DOLocalMove(t, {10, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    loop.Run(5, 0.1f);
    stopped.Kill();
    float where = t.localPosition().x;
    EXPECT_NEAR(where, 5.0f, 1e-4f);
    loop.Run(10, 0.1f);
    EXPECT_EQ(t.localPosition().x, where);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(stopped.IsActive());

    TweenHandle finished = DOLocalMove(t, {0, 0, 0}, 1).OnComplete([&] { ++completions; });
    loop.Step(0.1f);
    finished.Kill(true);
    EXPECT_EQ(t.localPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(completions, 1);
    // A handle whose tween has finished can still be killed, and doing so must not report
    // completion a second time.
    finished.Kill(true);  // inert now
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DestroyedTargetKillsTheTweenSilently) {
    int completions = 0;
    TweenHandle h = DOScale(t, 0, 1).OnComplete([&] { ++completions; });
    GameObject* other = GameObject::Create("other");
    float linked = 0;
    // A float tween has no object of its own, so SetTarget ties its life to one.
    DOFloat(0, 1, 1, [&](float v) { linked = v; }).SetTarget(other);
    loop.Run(2, 0.1f);
    Destroy(object);
    Destroy(other);
    loop.Step(0.1f);  // the objects exist until the end of this frame
    // Read after the step rather than right after Destroy, because the tween may still move during
    // the frame in which its target goes away.
    float linkedAtDestroy = linked;
    loop.Run(20, 0.1f);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(linked, linkedAtDestroy);
    EXPECT_EQ(ActiveCount(), 0);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

TEST_F(TweenTest, InactiveTargetKeepsTweening) {
    DOScale(t, 3, 0.5f);
    object->SetActive(false);
    loop.Run(5, 0.1f);
    EXPECT_EQ(t.localScale(), Vec3(3, 3, 3));
}

TEST_F(TweenTest, DelayedTweenReadsItsStartValueWhenItBegins) {
    std::vector<float> seen;
    DOScale(t, 3, 1).SetDelay(1).SetEase(Ease::Linear);
    loop.Run(5, 0.1f);
    EXPECT_EQ(t.localScale(), Vec3(1, 1, 1));  // untouched during the delay
    t.SetLocalScale({2, 2, 2});
    // Ten more steps reach 1.5 s, half way through the tween: from 2 to 3 that is 2.5. A start
    // value read at creation would give 2.0.
    loop.Run(10, 0.1f);  // the delay ends at 1 s and the tween begins from 2
    EXPECT_NEAR(t.localScale().x, 2.5f, 1e-4f);
    loop.Run(5, 0.1f);
    EXPECT_EQ(t.localScale(), Vec3(3, 3, 3));
}

TEST_F(TweenTest, LoopsReplayFromTheStartAndCompleteOnce) {
    float v = -1;
    int completions = 0;
    DOFloat(0, 1, 1, [&](float x) { v = x; }).SetEase(Ease::Linear).SetLoops(3).OnComplete([&] {
        ++completions;
    });
    // After 2.5 s the third pass is half done, so the value is 0.5 again and completion has not
    // been reported.
    loop.Run(25, 0.1f);
    EXPECT_NEAR(v, 0.5f, 1e-4f);
    EXPECT_EQ(completions, 0);
    loop.Run(5, 0.1f);
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, RotationColourAndWorldMoveEndExactly) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform().SetPosition({5, 0, 0});
    t.SetParent(&parent->transform());
    Color c;
    DORotate(t, {0, 90, 0}, 1).SetEase(Ease::Linear);
    DOColor(Color(1, 0, 0, 1), Color(0, 0, 1, 0), 1, [&](const Color& x) { c = x; });
    DOMove(t, {1, 2, 3}, 1);
    loop.Run(5, 0.1f);
    EXPECT_NEAR(t.rotation().EulerAngles().y, 45.0f, 0.01f);
    loop.Run(5, 0.1f);
    const Quat r = t.rotation(), want = Quat::Euler(0, 90, 0);  // world values pass through the parent
    // A quaternion and its negation describe the same rotation, so the absolute dot product is
    // compared with 1 instead of comparing components.
    EXPECT_NEAR(std::fabs(r.x * want.x + r.y * want.y + r.z * want.z + r.w * want.w), 1.0f, 1e-6f);
    EXPECT_EQ(c, Color(0, 0, 1, 0));
    EXPECT_NEAR(Vec3::Distance(t.position(), {1, 2, 3}), 0.0f, 1e-5f);
}

TEST_F(TweenTest, KillAllStopsOnlyTheTargetsTweens) {
    GameObject* other = GameObject::Create("other");
    DOScale(t, 2, 1);
    DOLocalMove(t, {1, 0, 0}, 1);
    DOFloat(0, 1, 1, [](float) {}).SetTarget(object);
    TweenHandle kept = DOScale(other->transform(), 2, 1);
    // Tweens made on the transform and the float tween tied to its GameObject count as one target,
    // which gives three.
    EXPECT_EQ(KillAll(t), 3);
    EXPECT_TRUE(kept.IsActive());
    EXPECT_EQ(ActiveCount(), 1);
}

TEST_F(TweenTest, CallbackExceptionsAreLoggedAndEndOnlyTheirCallback) {
    int later = 0;
    DOScale(t, 2, 0.1f).OnComplete([] { throw std::runtime_error("complete boom"); });
    // With the default OutQuad ease the value is 0.36 after two steps and 0.51 after three, so the
    // setter first throws on the third. Seven steps remain, and a tween that lived on would log
    // the error again.
    TweenHandle setter = DOFloat(0, 1, 1, [](float v) {
        if (v > 0.5f) throw std::runtime_error("setter boom");
    });
    DOFloat(0, 1, 0.1f, [](float) {}).OnComplete([&] { ++later; });
    loop.Run(10, 0.1f);
    EXPECT_EQ(capture.Count(LogLevel::Error, "complete boom"), 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "'tweened'"));
    EXPECT_EQ(capture.Count(LogLevel::Error, "setter boom"), 1);  // the failing setter ended its tween
    EXPECT_FALSE(setter.IsActive());
    EXPECT_EQ(later, 1);
}

TEST_F(TweenTest, BadArgumentsAreClearErrors) {
    EXPECT_THROW(DOScale(t, 1, -1), std::invalid_argument);
    // NaN compares false with every number, so a simple test for a duration below zero would let
    // it through.
    EXPECT_THROW(DOScale(t, 1, NAN), std::invalid_argument);
    EXPECT_THROW(DOScale(t, 1, 1).SetDelay(-2), std::invalid_argument);
    EXPECT_THROW(DOFloat(0, 1, 1, nullptr), std::invalid_argument);
}

TEST_F(TweenTest, PunchesOscillateAndReturnExactlyToTheStart) {
    struct Case {
        const char* name;
        float elasticity;
        bool swingsPast;
    };
    // Full elasticity swings to both sides of the start, below 0.6 as well as above 1.4. Zero
    // elasticity must stay on the punch's side and never drop under 1.
    for (const Case& c : {Case{"elastic", 1.0f, true}, Case{"stiff", 0.0f, false}}) {
        t.SetLocalScale({1, 1, 1});
        DOPunchScale(t, {0.5f, 0.5f, 0.5f}, 1, 10, c.elasticity);
        float lo = 1, hi = 1;
        for (int i = 0; i < 100; ++i) {
            loop.Step(0.01f);
            lo = std::min(lo, t.localScale().x);
            hi = std::max(hi, t.localScale().x);
        }
        // A hundred summed steps of 0.01f can fall just short of 1 s through rounding, so one
        // extra step makes sure the punch has ended before the exact comparison.
        loop.Step(0.01f);
        EXPECT_EQ(t.localScale(), Vec3(1, 1, 1)) << c.name;
        EXPECT_GT(hi, 1.4f) << c.name;
        if (c.swingsPast)
            EXPECT_LT(lo, 0.6f) << c.name;
        else
            EXPECT_GE(lo, 1.0f) << c.name;
    }
    t.SetLocalPosition({1, 2, 3});
    t.SetLocalRotation(Quat::Euler(0, 0, 30));
    const Quat startRotation = t.localRotation();
    DOPunchPosition(t, {0, 1, 0}, 0.4f);
    DOPunchRotation(t, {0, 0, 45}, 0.7f, 4);
    loop.Step(0.03f);
    EXPECT_GT(t.localPosition().y, 2.5f);  // near the first peak of the punch
    // Together with the first step this is 0.93 s, beyond both the 0.4 s and the 0.7 s punch.
    loop.Run(30, 0.03f);
    EXPECT_EQ(t.localPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(t.localRotation(), startRotation);
}

TEST_F(TweenTest, ShakeStaysWithinItsStrengthRepeatsWithTheSeedAndEndsOnTheStart) {
    auto run = [&](uint64_t seed) {
        // The shake draws from the shared generator, so seeding comes before the tween is made.
        // The position is reset as well, or the paths of two runs could not be compared.
        Random::Shared().Seed(seed);
        t.SetLocalPosition({0, 0, 0});
        DOShakePosition(t, 1, Vec3{2, 1, 0}, 10, 90);
        std::vector<Vec3> path;
        for (int i = 0; i < 60; ++i) {
            loop.Step(1.0f / 60);
            path.push_back(t.localPosition());
        }
        loop.Step(1.0f / 60);
        EXPECT_EQ(t.localPosition(), Vec3(0, 0, 0));
        return path;
    };
    std::vector<Vec3> a = run(7), b = run(7), c = run(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    float reach = 0;
    for (const Vec3& p : a) {
        EXPECT_LE(std::fabs(p.x), 2.0f + 1e-4f);
        EXPECT_LE(std::fabs(p.y), 1.0f + 1e-4f);
        EXPECT_EQ(p.z, 0.0f);
        reach = std::max(reach, std::fabs(p.x));
    }
    // The limits above would also hold for a shake that hardly moves, so this asks for a visible
    // swing.
    EXPECT_GT(reach, 0.3f);
}

TEST(TweenLoopTest, ANewLoopDropsTheOldLoopsTweensAndNeedsALoopToStart) {
    float v = 0;
    // The handle and the float live outside the block so that they outlast the first loop and can
    // be checked under the second.
    TweenHandle h;
    {
        EngineLoop loop;
        h = DOFloat(0, 1, 1, [&](float x) { v = x; }).SetEase(Ease::Linear);
        loop.Run(3, 0.1f);
    }
    // The first loop has gone and the next does not exist yet, so this must stay between the two.
    EXPECT_THROW(DOFloat(0, 1, 1, [](float) {}), std::logic_error);
    EngineLoop next;
    float before = v;
    next.Run(20, 0.1f);
    EXPECT_EQ(v, before);
    EXPECT_FALSE(h.IsActive());
    h.Kill();
    EXPECT_EQ(ActiveCount(), 0);
    DOFloat(0, 1, 1, [&](float x) { v = x; });  // the new loop steps new tweens
    next.Run(10, 0.1f);
    EXPECT_EQ(v, 1.0f);
}

}  // namespace
}  // namespace engine::tween
