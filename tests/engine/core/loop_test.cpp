// Frame-loop timing: deltas, fixed steps and routines.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/engine_loop.h"
#include "engine/core/routine.h"

namespace engine {
namespace {

/// Counts fixed steps.
class FixedCounter : public Component {
public:
    // Tests read this total before and after a frame, since the difference is the number of fixed
    // steps which that frame ran.
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

// The clamp comes before the scale: 2.0 is cut to 1/3, then halved to 1/6. Scaling first would
// give 1.0, cut to 1/3, and the check on deltaTime would fail.
TEST(LoopTest, DeltaIsClampedAndScaled) {
    EngineLoop loop;
    Time::SetTimeScale(0.5f);
    loop.Step(2.0f);  // a long stall counts as a third of a second
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 6.0f);
    EXPECT_FLOAT_EQ(Time::time(), 1.0f / 6.0f);
    EXPECT_EQ(Time::frameCount(), 1);
    // At scale 0 the game clock stays at 1/6 while the unscaled clock still moves on, from 1/3 to
    // 1/3 + 0.1.
    Time::SetTimeScale(0);
    loop.Step(0.1f);
    EXPECT_FLOAT_EQ(Time::time(), 1.0f / 6.0f);
    EXPECT_NEAR(Time::unscaledTime(), 1.0f / 3.0f + 0.1f, 1e-6);
}

TEST(LoopTest, FixedStepsFollowTheAccumulator) {
    struct Case {
        float fixed, dt, timeScale;
        int frames;
        // One entry for each frame, so its length must equal frames; the vectors are compared
        // whole.
        std::vector<int> stepsPerFrame;
    };
    const Case cases[] = {
        {0.02f, 0.05f, 1, 4, {2, 3, 2, 3}},   // 0.05 = 2.5 steps: the half carries over
        {0.02f, 0.01f, 1, 4, {0, 1, 0, 1}},   // faster frames than steps
        {0.02f, 0.05f, 0, 3, {0, 0, 0}},      // paused: no game time, no steps
        {0.0f, 0.05f, 1, 3, {0, 0, 0}},       // fixed step 0 runs none
        {0.01f, 0.3f, 1, 1, {8}},             // at most 8 per frame
    };
    for (const Case& c : cases) {
        EngineLoop loop;
        Time::SetFixedDeltaTime(c.fixed);
        Time::SetTimeScale(c.timeScale);
        FixedCounter* counter = GameObject::Create("f")->AddComponent<FixedCounter>();
        std::vector<int> got;
        for (int i = 0; i < c.frames; ++i) {
            // Counting per frame rather than in total tells 2, 3, 2, 3 from 3, 2, 3, 2. In the
            // first row, 0.05 runs 2 steps and leaves 0.01; the next frame then has 0.06, enough
            // for 3.
            int before = counter->steps;
            loop.Step(c.dt);
            got.push_back(counter->steps - before);
        }
        EXPECT_EQ(got, c.stepsPerFrame) << "fixed " << c.fixed << " dt " << c.dt << " scale " << c.timeScale;
    }
}

TEST(LoopTest, StallDoesNotLeaveABacklogOfFixedSteps) {
    EngineLoop loop;
    Time::SetFixedDeltaTime(0.01f);
    FixedCounter* counter = GameObject::Create("f")->AddComponent<FixedCounter>();
    loop.Step(0);
    loop.Step(0.3f);  // 30 steps due, 8 run
    int before = counter->steps;
    loop.Step(0.01f);
    // If the 22 steps that did not run were kept, this frame would run 8 more. The bound of 2
    // leaves room for the step now due and one from a leftover fraction.
    EXPECT_LE(counter->steps - before, 2);
}

/// Hosts routines and counts their steps.
class Host : public Component {
public:
    int steps = 0;
    RoutineId StartCounting(int stepsToRun) {
        // std::function needs a callable that can be copied, so the count sits behind a shared_ptr
        // and any copies count down together. The lambda also holds a raw this, so it must not run
        // once the host is gone.
        auto left = std::make_shared<int>(stepsToRun);
        return StartRoutine(std::make_unique<LambdaRoutine<std::function<bool()>>>([this, left] {
            ++steps;
            // True asks for another step. With 3 the results are true, true, false, so it runs
            // three times; with 0 it would still run once, as the count drops to -1 after the
            // step.
            return --*left > 0;
        }));
    }
};

TEST(RoutineTest, FirstStepAtOnceThenOncePerFrame) {
    EngineLoop loop;
    Host* host = GameObject::Create("h")->AddComponent<Host>();
    host->StartCounting(3);
    // StartRoutine runs the first step inside the call, before any frame.
    EXPECT_EQ(host->steps, 1);
    loop.Step(0.1f);
    EXPECT_EQ(host->steps, 2);
    loop.Step(0.1f);
    // The earlier of these two frames runs the third and last step; the later one shows that a
    // finished routine is not called again.
    loop.Step(0.1f);
    EXPECT_EQ(host->steps, 3);
}

TEST(RoutineTest, StartedDuringUpdateWaitsForTheNextFrame) {
    /// Starts a routine in its first Update.
    class Starter : public Host {
    public:
        void Update() override {
            // Without the flag each Update would start one more routine and the counts below would
            // mean nothing.
            if (!started) StartCounting(10);
            started = true;
        }
        bool started = false;
    };
    EngineLoop loop;
    Starter* s = GameObject::Create("s")->AddComponent<Starter>();
    loop.Step(0.1f);
    EXPECT_EQ(s->steps, 1);  // only the immediate first step
    loop.Step(0.1f);
    EXPECT_EQ(s->steps, 2);
}

TEST(RoutineTest, DeactivationDropsRoutinesButDisablingTheComponentDoesNot) {
    EngineLoop loop;
    GameObject* o = GameObject::Create("h");
    Host* host = o->AddComponent<Host>();
    host->StartCounting(100);
    host->SetEnabled(false);
    loop.Step(0.1f);
    EXPECT_EQ(host->steps, 2);
    // A disabled component can still start routines.
    host->StartCounting(100);
    EXPECT_EQ(host->steps, 3);
    // Drops both routines for good. Had they only been paused, the frame after reactivation would
    // raise the count from 3 to 5.
    o->SetActive(false);
    loop.Step(0.1f);
    o->SetActive(true);
    loop.Step(0.1f);
    EXPECT_EQ(host->steps, 3);
}

TEST(RoutineTest, StopRoutineAndDestroyedOwner) {
    EngineLoop loop;
    GameObject* o = GameObject::Create("h");
    Host* a = o->AddComponent<Host>();
    Host* b = o->AddComponent<Host>();
    RoutineId id = a->StartCounting(100);
    b->StartCounting(100);
    // Both components sit on one object, so this shows that stopping by id leaves the neighbour's
    // routine alone: a stays at its immediate first step while b goes on to 2.
    a->StopRoutine(id);
    loop.Step(0.1f);
    EXPECT_EQ(a->steps, 1);
    EXPECT_EQ(b->steps, 2);
    // The routine of b captured a raw pointer to it, so it has to end with its owner. From here on
    // only a is read.
    engine::Destroy(b);
    loop.Step(0.1f);
    loop.Step(0.1f);
    EXPECT_EQ(a->steps, 1);
}

TEST(RoutineTest, ExceptionEndsOnlyThatRoutine) {
    EngineLoop loop;
    Host* host = GameObject::Create("h")->AddComponent<Host>();
    int calls = 0;
    host->StartRoutine(std::make_unique<LambdaRoutine<std::function<bool()>>>([&calls]() -> bool {
        // Call 1 happens inside StartRoutine and call 2 in the first frame, where it throws. The
        // second frame must not call it again.
        if (++calls == 2) throw std::runtime_error("bad step");
        return true;
    }));
    host->StartCounting(100);
    loop.Step(0.1f);
    loop.Step(0.1f);
    EXPECT_EQ(calls, 2);
    // One immediate step and two frames: the exception stopped neither the frame nor the other
    // routine of the same host.
    EXPECT_EQ(host->steps, 3);
}

TEST(LoopTest, PhaseCallbacksRunInFrameOrder) {
    EngineLoop loop;
    std::vector<int> order;
    /// Notes its Update and LateUpdate.
    class Marker : public Component {
    public:
        std::vector<int>* order = nullptr;
        void Update() override { order->push_back(2); }
        void LateUpdate() override { order->push_back(5); }
    };
    // The pointer must be set before the first Step, because both overrides dereference it
    // unchecked.
    GameObject::Create("m")->AddComponent<Marker>()->order = &order;
    // Registered as 6, 4, 3, 1, 7, so a sorted result can only come from the phases and not from
    // the order of registration.
    loop.AddPhaseCallback(LoopPhase::Render, [&] { order.push_back(6); });
    loop.AddPhaseCallback(LoopPhase::Navigation, [&] { order.push_back(4); });
    loop.AddPhaseCallback(LoopPhase::Tweens, [&] { order.push_back(3); });
    loop.AddPhaseCallback(LoopPhase::Input, [&] { order.push_back(1); });
    int removable = loop.AddPhaseCallback(LoopPhase::EndOfFrame, [&] { order.push_back(7); });
    loop.Step(0.1f);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    loop.RemovePhaseCallback(removable);
    order.clear();
    loop.Step(0.1f);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

}  // namespace
}  // namespace engine
