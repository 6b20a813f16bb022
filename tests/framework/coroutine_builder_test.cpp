// Timed routine stages: timing of steps and progress, conditions, chains, repeats, loops, stopping,
// pauses, host lifetime and the shared global host. The loop is stepped with a fixed 0.25 s delta so
// that game-time progress comes out in exact quarters.

#include "framework/coroutine_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine_loop.h"
#include "engine/core/log.h"
#include "framework/host_bhaviour.h"

namespace game {
namespace {

using Builder = CoroutineBuilder;
// A quarter is exact in binary floating point, so sums such as 0.25 + 0.25 + 0.25 carry no
// rounding error and the printed values can be compared as text.
constexpr float kDt = 0.25f;

/// A plain component to host routines.
class Host : public engine::Component {};

/// Notes "frame what value" lines, so a test can compare the whole timeline at once.
class Timeline {
public:
    void Note(const std::string& what) {
        lines.push_back(std::to_string(engine::Time::frameCount()) + " " + what);
    }
    void Note(const std::string& what, float value) {
        // The stream's default format keeps six significant digits and drops trailing zeros, so a
        // third prints as 0.333333 and 1.0 as 1. The expected lines in the tests depend on this.
        std::ostringstream os;
        os << engine::Time::frameCount() << " " << what << " " << value;
        lines.push_back(os.str());
    }
    // The returned callbacks hold this object's address, so the Timeline must not move or die
    // while a routine can still call them. The four makers differ only in their default tag.
    Builder::ProgressAction Ongoing(std::string tag = "ongoing") {
        return [this, tag](float m) { Note(tag, m); };
    }
    Builder::ProgressAction Complete(std::string tag = "complete") {
        return [this, tag](float m) { Note(tag, m); };
    }
    Builder::ProgressAction Cancel(std::string tag = "cancel") {
        return [this, tag](float m) { Note(tag, m); };
    }
    Builder::Action Before(std::string tag = "before") {
        return [this, tag] { Note(tag); };
    }
    std::vector<std::string> lines;
};

class CoroutineBuilderTest : public ::testing::Test {
protected:
    void Frames(int n) { loop.Run(n, kDt); }
    // Run returns the handle through a more general pointer type. The cast reaches Completed and
    // Progress and is valid only for handles made by the builder.
    Builder::Handle& HandleOf(const CoroutineHandlePtr& h) { return static_cast<Builder::Handle&>(*h); }

    // Members are built in this order, and the loop must come first because the host's initializer
    // already creates a game object.
    engine::EngineLoop loop;
    Host* host = engine::GameObject::Create("host")->AddComponent<Host>();
    Timeline t;
};

using Lines = std::vector<std::string>;

TEST_F(CoroutineBuilderTest, DurationStageStepsFromTheNextFrameAndEndsAtProgressOne) {
    CoroutineHandlePtr h;
    auto stage = Builder::Duration(host, 1.0f)->AddOnBefore(t.Before())->AddOngoing(t.Ongoing());
    // The callback reads h by reference although h is assigned only later. This works because Run
    // calls nothing itself, so h is set before the first frame. The note shows that Completed
    // turns true only after the complete callbacks have run.
    stage->AddOnComplete([&](float m) {
        t.Note("complete", m);
        t.Note(HandleOf(h).Completed ? "completed-already" : "not-yet-completed");
    });
    h = stage->Run();
    EXPECT_TRUE(t.lines.empty()) << "no callback runs inside Run";
    // Two frames more than the stage needs, to show that nothing is called after the end.
    Frames(6);
    EXPECT_EQ(t.lines, (Lines{"1 before", "1 ongoing 0.25", "2 ongoing 0.5", "3 ongoing 0.75", "4 ongoing 1",
                              "4 complete 1", "4 not-yet-completed"}));
    EXPECT_TRUE(HandleOf(h).Completed);
    EXPECT_FLOAT_EQ(HandleOf(h).Progress, 1.0f);
}

TEST_F(CoroutineBuilderTest, ALongLastFrameStillEndsAtExactlyOne) {
    Builder::Duration(host, 1.0f)->AddOngoing(t.Ongoing())->AddOnComplete(t.Complete())->Run();
    Frames(3);
    // The elapsed time reaches 0.75 + 0.3 = 1.05 seconds of a one-second stage, so without a clamp
    // the last callbacks would get 1.05.
    loop.Step(0.3f);
    EXPECT_EQ(t.lines,
              (Lines{"1 ongoing 0.25", "2 ongoing 0.5", "3 ongoing 0.75", "4 ongoing 1", "4 complete 1"}));
}

TEST_F(CoroutineBuilderTest, CallbacksGetTheModifiedProgressAndTheEndFollowsTheRawOne) {
    // Squaring turns the raw 0.25, 0.5 and 0.75 into 0.0625, 0.25 and 0.5625.
    CoroutineHandlePtr h = Builder::Duration(host, 1.0f)
                               ->SetLerpModifier([](float p) { return p * p; })
                               ->AddOngoing(t.Ongoing())
                               ->AddOnComplete(t.Complete())
                               ->Run();
    Frames(1);
    EXPECT_FLOAT_EQ(HandleOf(h).Progress, 0.25f);  // the handle holds the raw progress
    // A modifier that stays at 0 must not keep the stage alive. It starts after frame 1, its raw
    // progress is 0.5 on frame 2 and 1 on frame 3, and there it completes with the modified value
    // 0.
    Builder::Duration(host, 0.5f)
        ->SetLerpModifier([](float) { return 0.0f; })
        ->AddOnComplete(t.Complete("flat"))
        ->Run();
    Frames(3);
    EXPECT_EQ(t.lines, (Lines{"1 ongoing 0.0625", "2 ongoing 0.25", "3 ongoing 0.5625", "3 flat 0",
                              "4 ongoing 1", "4 complete 1"}));
}

TEST_F(CoroutineBuilderTest, FramesStagesRunOnTheNextNFramesWithoutReachingOne) {
    // A frames stage reports steps already done divided by the total: 0, 1/3 and 2/3 for three
    // frames. It completes on its last step with that step's value, so a one-frame stage completes
    // with 0.
    Builder::Frames(host, 3)->AddOngoing(t.Ongoing("three"))->AddOnComplete(t.Complete("three-done"))->Run();
    Builder::Frames(host, 1)->AddOngoing(t.Ongoing("one"))->AddOnComplete(t.Complete("one-done"))->Run();
    Frames(5);
    EXPECT_EQ(t.lines, (Lines{"1 three 0", "1 one 0", "1 one-done 0", "2 three 0.333333", "3 three 0.666667",
                              "3 three-done 0.666667"}));

    float zeroFrameProgress = 0;
    int zeroFrameSteps = 0;
    // A zero-frame stage still takes one step, and its progress is 0 divided by 0, which is NaN.
    // Callbacks on such a stage must cope with that, while completion does not depend on the
    // value.
    CoroutineHandlePtr h = Builder::Frames(host, 0)
                               ->AddOngoing([&](float m) {
                                   zeroFrameProgress = m;
                                   ++zeroFrameSteps;
                               })
                               ->Run();
    Frames(3);
    EXPECT_EQ(zeroFrameSteps, 1);
    EXPECT_TRUE(std::isnan(zeroFrameProgress));
    EXPECT_TRUE(HandleOf(h).Completed);
}

TEST_F(CoroutineBuilderTest, AnEmptyBuilderRunsToCompletionWithoutEffect) {
    CoroutineHandlePtr h = Builder::Duration(host, 0.5f)->Run();
    Frames(1);
    EXPECT_FALSE(HandleOf(h).Completed);
    Frames(1);
    EXPECT_TRUE(HandleOf(h).Completed);
}

TEST_F(CoroutineBuilderTest, ZeroOrNegativeDurationEndsOnTheFirstStepEvenWhilePaused) {
    // Game time stands still, so these stages can end only if a duration of zero or less counts as
    // progress 1 at once, without waiting for the clock or dividing by it.
    engine::Time::SetTimeScale(0);
    Builder::Duration(host, 0.0f)
        ->AddOngoing(t.Ongoing("zero"))
        ->AddOnComplete(t.Complete("zero-done"))
        ->Run();
    Builder::Duration(host, -1.0f)->AddOnComplete(t.Complete("negative-done"))->Run();
    Frames(3);
    EXPECT_EQ(t.lines, (Lines{"1 zero 1", "1 zero-done 1", "1 negative-done 1"}));
}

TEST_F(CoroutineBuilderTest, CancelOnTheFirstStepRunsOnlyTheCancelCallbacks) {
    // The raw 0.25 is doubled, so the cancel callbacks get 0.5. Cancelling is decided before the
    // before callbacks, which is why no "before" line appears. The chain ends there too: the next
    // stage never starts and Completed stays false.
    CoroutineHandlePtr h = Builder::Duration(host, 1.0f)
                               ->SetLerpModifier([](float p) { return p * 2; })
                               ->AddCancelConditions([](float) { return true; })
                               ->AddOnBefore(t.Before())
                               ->AddOngoing(t.Ongoing())
                               ->AddOnComplete(t.Complete())
                               ->AddOnCancel(t.Cancel(), t.Cancel("cancel2"))
                               ->ContinueWithFrames(1)
                               ->AddOnBefore(t.Before("next"))
                               ->Run();
    Frames(4);
    EXPECT_EQ(t.lines, (Lines{"1 cancel 0.5", "1 cancel2 0.5"}));
    EXPECT_FALSE(HandleOf(h).Completed);
}

TEST_F(CoroutineBuilderTest, CancelIsTestedBeforeTheStepsOtherCallbacks) {
    // Frame 2 has progress 0.5, which meets the condition, so that step's ongoing call is skipped
    // and only the cancel call sees the value.
    Builder::Duration(host, 1.0f)
        ->AddCancelConditions([](float m) { return m >= 0.5f; })
        ->AddOngoing(t.Ongoing())
        ->AddOnCancel(t.Cancel())
        ->Run();
    Frames(4);
    EXPECT_EQ(t.lines, (Lines{"1 ongoing 0.25", "2 cancel 0.5"}));
}

TEST_F(CoroutineBuilderTest, CompleteConditionOnTheFirstStepRunsBeforeOngoingCompleteInOrder) {
    int conditionCalls = 0;
    // The callbacks are added in the reverse of the order they must run in, so the expected lines
    // show that the kind of callback sets the order. One step of 0.25 in 10 seconds gives 0.025.
    Builder::Duration(host, 10.0f)
        ->AddCompleteConditions([&](float) { return ++conditionCalls, true; },
                                [&](float) { return ++conditionCalls, true; })
        ->AddOnComplete(t.Complete())
        ->AddOngoing(t.Ongoing())
        ->AddOnBefore(t.Before())
        ->Run();
    Frames(3);
    EXPECT_EQ(t.lines, (Lines{"1 before", "1 ongoing 0.025", "1 complete 0.025"}));
    EXPECT_EQ(conditionCalls, 1) << "conditions stop at the first that holds";
}

TEST_F(CoroutineBuilderTest, EmptyCallablesAreDroppedFromEveryList) {
    std::vector<Builder::ProgressAction> ongoing{nullptr, t.Ongoing("from-list"), Builder::ProgressAction{}};
    // Calling an empty std::function throws, so a null kept in one of these lists would break the
    // step that reached it. The list overload must filter in the same way as the variadic one.
    Builder::Frames(host, 1)
        ->AddOngoing(nullptr, t.Ongoing(), Builder::ProgressAction{})
        ->AddOngoing(ongoing)
        ->AddOnBefore(nullptr)
        ->AddOnComplete(nullptr)
        ->AddOnCancel(nullptr)
        ->AddCompleteConditions(nullptr)
        ->AddCancelConditions(nullptr, Builder::Condition{})
        ->AddCancelConditions(std::vector<Builder::Condition>{nullptr})
        ->Run();
    Frames(2);
    EXPECT_EQ(t.lines, (Lines{"1 ongoing 0", "1 from-list 0"}));
}

TEST_F(CoroutineBuilderTest, ChainStagesStartOnTheFrameAfterThePreviousCompletes) {
    // Stage a takes frames 1 and 2, b takes 3 and 4, and c takes 5 and 6. A stage's first step is
    // never on the frame in which the one before it ended.
    CoroutineHandlePtr h = Builder::Duration(host, 0.5f)
                               ->AddOngoing(t.Ongoing("a"))
                               ->AddOnComplete(t.Complete("a-done"))
                               ->ContinueWithFrames(2)
                               ->AddOnBefore(t.Before("b-before"))
                               ->AddOngoing(t.Ongoing("b"))
                               ->ContinueWithDuration(0.5f)
                               ->AddOngoing(t.Ongoing("c"))
                               ->Run();
    Frames(4);
    EXPECT_FALSE(HandleOf(h).Completed);
    // The handle's progress belongs to the stage that stepped last, not to the whole chain: b's
    // second of two steps is 1/2.
    EXPECT_FLOAT_EQ(HandleOf(h).Progress, 0.5f);  // stage b's second step
    Frames(3);
    EXPECT_EQ(t.lines, (Lines{"1 a 0.5", "2 a 1", "2 a-done 1", "3 b-before", "3 b 0", "4 b 0.5", "5 c 0.5",
                              "6 c 1"}));
    EXPECT_TRUE(HandleOf(h).Completed);
}

TEST_F(CoroutineBuilderTest, RunOnAMiddleStageStartsTheChainFromItsFirst) {
    auto first = Builder::Frames(host, 1)->AddOngoing(t.Ongoing("first"));
    auto middle = first->ContinueWithFrames(1)->AddOngoing(t.Ongoing("middle"));
    // The returned stage is not kept here. It still runs as "last", because the chain itself holds
    // on to it.
    middle->ContinueWithFrames(1)->AddOngoing(t.Ongoing("last"));
    middle->Run();
    Frames(4);
    EXPECT_EQ(t.lines, (Lines{"1 first 0", "2 middle 0", "3 last 0"}));
}

TEST_F(CoroutineBuilderTest, RepeatThisRunsTheStageTimesPlusOne) {
    for (int times : {0, 3}) {
        std::vector<int> runFrames;
        // Both passes share one loop whose frame count keeps rising, so run frames are stored
        // relative to the start of each pass.
        const int start = engine::Time::frameCount();
        CoroutineHandlePtr h =
            Builder::Frames(host, 1)
                ->AddOnBefore([&] { runFrames.push_back(engine::Time::frameCount() - start); })
                ->RepeatThis(times)
                ->Run();
        Frames(12);
        // Each run waits one frame for the zero-frame stage between runs.
        std::vector<int> expected;
        // With RepeatThis(3) the stage runs on frames 1, 3, 5 and 7, and the zero-frame stage
        // takes the even frames between them.
        for (int i = 0; i <= times; ++i) expected.push_back(1 + 2 * i);
        EXPECT_EQ(runFrames, expected) << "RepeatThis(" << times << ")";
        EXPECT_TRUE(HandleOf(h).Completed);
    }
}

TEST_F(CoroutineBuilderTest, RepeatThisRepeatsOnlyItsStageAndCompletedComesAfterTheFirstPass) {
    // Stage a runs on frame 1 and b on frame 2. The zero-frame stage on frame 3 starts b again for
    // frame 4, and a is left out of the repeat.
    CoroutineHandlePtr h = Builder::Frames(host, 1)
                               ->AddOngoing(t.Ongoing("a"))
                               ->ContinueWithFrames(1)
                               ->AddOngoing(t.Ongoing("b"))
                               ->RepeatThis(1)
                               ->Run();
    Frames(3);
    EXPECT_TRUE(HandleOf(h).Completed) << "the zero-frame stage is final, and completes on the first pass";
    Frames(4);
    EXPECT_EQ(t.lines, (Lines{"1 a 0", "2 b 0", "4 b 0"}));
}

TEST_F(CoroutineBuilderTest, AContinuedRepeatRunsBesideTheNextStageAndStopStopsTheNext) {
    auto repeated = Builder::Frames(host, 1)->AddOngoing(t.Ongoing("s"));
    // The infinite stage continues from the zero-frame stage that RepeatThis adds, so that one
    // stage starts both the repeat and "next". The handle follows only the latest start: after
    // Stop, s still steps on frame 3, while "next" never gets its first step there.
    CoroutineHandlePtr h =
        repeated->RepeatThis(5)->ContinueWithInfinite()->AddOngoing(t.Ongoing("next"))->Run();
    Frames(2);  // s at 1; the zero-frame stage at 2 starts s again and then next
    h->Stop();  // the stage started last: next
    Frames(1);
    EXPECT_EQ(t.lines, (Lines{"1 s 0", "3 s 0"}));
}

TEST_F(CoroutineBuilderTest, LoopWholeRestartsTheChainAndRereadsTheClock) {
    // Each pass must take a new start time. With the old one, the second a would be past its half
    // second at its first step and end on frame 5, not on frame 6.
    CoroutineHandlePtr h = Builder::Duration(host, 0.5f)
                               ->AddOnComplete(t.Complete("a"))
                               ->ContinueWithFrames(1)
                               ->AddOngoing(t.Ongoing("b"))
                               ->LoopWhole()
                               ->Run();
    Frames(3);
    EXPECT_FALSE(HandleOf(h).Completed);
    Frames(1);
    EXPECT_TRUE(HandleOf(h).Completed);
    Frames(6);
    // a: 2 frames, b: 1, zero-frame: 1; each pass lasts the full half second again.
    EXPECT_EQ(t.lines, (Lines{"2 a 1", "3 b 0", "6 a 1", "7 b 0", "10 a 1"}));
    // Completed has been true since frame 4, yet the loop goes on, so Stop must still work on a
    // completed handle. Without it, b would add a line on frame 11.
    h->Stop();
    Frames(5);
    EXPECT_EQ(t.lines.size(), 5u);
}

TEST_F(CoroutineBuilderTest, StopDuringTheSecondStageEndsTheChainWithoutCallbacks) {
    // Stage b starts on frame 2 and has taken two of its five steps, 0 and 0.2, when it is
    // stopped. A stop is not a cancel: neither the cancel nor the complete callbacks run, and the
    // last stage never starts.
    CoroutineHandlePtr h = Builder::Frames(host, 1)
                               ->ContinueWithFrames(5)
                               ->AddOngoing(t.Ongoing("b"))
                               ->AddOnCancel(t.Cancel())
                               ->AddOnComplete(t.Complete())
                               ->ContinueWithFrames(1)
                               ->AddOnBefore(t.Before("c"))
                               ->Run();
    Frames(3);
    h->Stop();
    Frames(8);
    EXPECT_EQ(t.lines, (Lines{"2 b 0", "3 b 0.2"}));
    EXPECT_FALSE(HandleOf(h).Completed);
    h->Stop();  // after the end: nothing
}

TEST_F(CoroutineBuilderTest, StopBeforeRunDoesNothing) {
    auto stage = Builder::Frames(host, 1)->AddOngoing(t.Ongoing());
    // The handle exists before Run, but with nothing started Stop has no effect, and it leaves no
    // mark that would block the later Run.
    stage->handle()->Stop();
    stage->Run();
    Frames(2);
    EXPECT_EQ(t.lines, (Lines{"1 ongoing 0"}));
}

TEST_F(CoroutineBuilderTest, InfiniteStageCountsGameSecondsUntilCancelled) {
    // The infinite stage passes elapsed seconds where other stages pass a fraction, so its
    // conditions must be written in seconds. Its clock starts when the first stage ends on frame
    // 1, and it reaches 1.0 on frame 5.
    Builder::Frames(host, 1)
        ->ContinueWithInfinite()
        ->AddOngoing(t.Ongoing())
        ->AddCancelConditions([](float elapsed) { return elapsed >= 1.0f; })
        ->AddOnCancel(t.Cancel())
        ->Run();
    Frames(10);
    EXPECT_EQ(t.lines, (Lines{"2 ongoing 0.25", "3 ongoing 0.5", "4 ongoing 0.75", "5 cancel 1"}));
}

TEST_F(CoroutineBuilderTest, AtTimeScaleZeroDurationStandsStillWhileFramesCount) {
    Builder::Duration(host, 0.5f)
        ->AddOngoing(t.Ongoing("duration"))
        ->AddOnComplete(t.Complete("duration-done"))
        ->Run();
    Builder::Frames(host, 2)
        ->AddOngoing(t.Ongoing("frames"))
        ->AddOnComplete(t.Complete("frames-done"))
        ->Run();
    // The scale is set to zero after both Runs but before the first step. The duration stage
    // repeats progress 0 for three frames and needs two more once time moves, while the frames
    // stage is done on frame 2.
    engine::Time::SetTimeScale(0);
    Frames(3);
    engine::Time::SetTimeScale(1);
    Frames(2);
    EXPECT_EQ(t.lines,
              (Lines{"1 duration 0", "1 frames 0", "2 duration 0", "2 frames 0.5", "2 frames-done 0.5",
                     "3 duration 0", "4 duration 0.5", "5 duration 1", "5 duration-done 1"}));
}

TEST_F(CoroutineBuilderTest, TimeSourceCanBeReplacedAndIsInheritedByLaterStages) {
    float clock = 0;
    // The hand-set clock shows when each start time is read. Stage a starts at 0, so 5 gives 0.5
    // and 10 gives 1. Stage b takes its start when a ends, at 10, so 15 gives 0.5 on its first
    // step and again on the next, as the clock has not moved.
    Builder::Duration(host, 10.0f)
        ->SetTimeSource([&] { return clock; })
        ->AddOngoing(t.Ongoing("a"))
        ->ContinueWithDuration(10.0f)
        ->AddOngoing(t.Ongoing("b"))
        ->Run();
    clock = 5;
    Frames(1);
    clock = 10;
    Frames(1);
    clock = 15;
    Frames(2);
    EXPECT_EQ(t.lines, (Lines{"1 a 0.5", "2 a 1", "3 b 0.5", "4 b 0.5"}));
}

TEST_F(CoroutineBuilderTest, DeactivatedHostDropsTheChainSilentlyButADisabledOneKeepsIt) {
    Builder::Frames(host, 2)
        ->AddOngoing(t.Ongoing())
        ->AddOnCancel(t.Cancel())
        ->AddOnComplete(t.Complete())
        ->Run();
    // Disabling the component does not stop the routine, as the step on frame 1 shows.
    // Deactivating its object drops the routine for good: activating it again does not resume the
    // chain, and no cancel or complete call tells of the loss.
    host->SetEnabled(false);
    Frames(1);
    host->gameObject().SetActive(false);
    Frames(1);
    host->gameObject().SetActive(true);
    Frames(2);
    EXPECT_EQ(t.lines, (Lines{"1 ongoing 0"}));
}

TEST_F(CoroutineBuilderTest, AnErrorEndsTheStepTheStageAndTheChain) {
    engine::LogCapture capture;
    Builder::Frames(host, 3)
        ->AddOngoing([](float m) {
            // The throw comes on the second step, where progress is 1/3. The ongoing callback
            // after it is skipped on that step, the cancel callbacks do not run, the next stage
            // never starts, and the error is logged once.
            if (m > 0) throw std::runtime_error("callback broke");
        })
        ->AddOngoing(t.Ongoing())
        ->AddOnCancel(t.Cancel())
        ->ContinueWithFrames(1)
        ->AddOnBefore(t.Before("next"))
        ->Run();
    Frames(5);
    EXPECT_EQ(t.lines, (Lines{"1 ongoing 0"}));
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "callback broke"), 1);
}

TEST_F(CoroutineBuilderTest, AHostThatIsGoneIsAClearError) {
    EXPECT_THROW(Builder::Duration(nullptr, 1), std::invalid_argument);
    // The cast picks the game object overload, since a bare nullptr would fit either kind of host
    // pointer.
    EXPECT_THROW(Builder::Frames(static_cast<engine::GameObject*>(nullptr), 1), std::invalid_argument);
    auto stage = Builder::Frames(host, 1);
    engine::Destroy(&host->gameObject());
    // The frame lets the destruction take effect. The stage was built while its host was alive, so
    // Run has to check the host again and cannot rely on the check made at construction.
    Frames(1);
    EXPECT_THROW(stage->Run(), std::logic_error);
}

TEST_F(CoroutineBuilderTest, ARunningChainLivesOnItsOwnAndIsFreedWhenItEnds) {
    // The token is a probe for ownership: each stage's callback holds a copy, so the weak pointer
    // expires only when the last of those callbacks has been freed.
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    int calls = 0;
    CoroutineHandlePtr h;
    {
        // The inner scope destroys this local lambda, and the reset below drops the test's own
        // token. From then on, only the stages' copies can keep the token alive.
        auto capture = [token, &calls](float) { ++calls; };
        h = Builder::Frames(host, 2)->AddOngoing(capture)->ContinueWithFrames(1)->AddOngoing(capture)->Run();
    }
    token.reset();
    EXPECT_FALSE(watch.expired()) << "the running stage keeps the chain";
    Frames(2);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(watch.expired());
    Frames(1);  // the last stage ends and its routine is dropped; the handle alone keeps nothing
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(HandleOf(h).Completed);
}

TEST_F(CoroutineBuilderTest, ACallbackMayHoldItsOwnHandleWithoutKeepingTheChain) {
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    auto stage = Builder::Frames(host, 10);
    std::shared_ptr<Builder::Handle> handle = stage->handle();
    // The stage owns this callback and the callback owns the handle, so a handle that owned the
    // stage in turn would form a cycle and never be freed. On the second step the callback also
    // stops the very routine that is calling it.
    stage->AddOngoing([handle, token](float) {
        if (++*token == 2) handle->Stop();
    });
    stage->Run();
    // With the test's own references gone, the running routine alone keeps the chain. Stopping it
    // on frame 2 must therefore free the callback and its token.
    stage.reset();
    token.reset();
    Frames(4);
    EXPECT_TRUE(watch.expired());
}

TEST_F(CoroutineBuilderTest, GlobalFramesUseOneHiddenPersistentHost) {
    Builder::Global::Frames(1)->AddOngoing(t.Ongoing("g1"))->Run();
    engine::GameObject* global = Builder::Global::Host();
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->name(), "CoroutineHost");
    EXPECT_TRUE(global->hideInHierarchy());
    EXPECT_TRUE(global->dontDestroyOnLoad());
    EXPECT_EQ(global->transform().position(), (engine::Vec3{500, 500, 500}));
    std::vector<HostBhaviour*> hosts;
    // A second global stage must find the existing host and its component. A second HostBhaviour
    // here would mean that each call adds its own.
    Builder::Global::Frames(1)->AddOngoing(t.Ongoing("g2"))->Run();
    EXPECT_EQ(Builder::Global::Host(), global);
    global->GetComponents(hosts);
    EXPECT_EQ(hosts.size(), 1u);
    Frames(1);
    EXPECT_EQ(t.lines, (Lines{"1 g1 0", "1 g2 0"}));

    loop.scene().DestroyAllButPersistent();
    Frames(1);
    EXPECT_EQ(Builder::Global::Host(), global) << "survives a scene load";
    // The Ref tests as null once its object is destroyed, whereas the raw pointer keeps its old
    // value and must not be used after that.
    engine::Ref<engine::GameObject> old = global;
    engine::Destroy(global);
    Frames(1);
    EXPECT_FALSE(old);
    // CheckHost has to notice that the remembered host is dead and create another one.
    Builder::Global::CheckHost();
    ASSERT_NE(Builder::Global::Host(), nullptr);
    EXPECT_EQ(Builder::Global::Host()->name(), "CoroutineHost");
}

// No fixture is used, because the test needs two loops with separate lifetimes and the fixture
// would hold one of its own throughout.
TEST(CoroutineBuilderGlobalTest, ANewLoopGetsANewGlobalHost) {
    const engine::GameObject* first = nullptr;
    {
        engine::EngineLoop loop;
        Builder::Global::CheckHost();
        first = Builder::Global::Host();
        ASSERT_NE(first, nullptr);
    }
    // The host went with its loop, so the shared pointer must read as null here and not as the old
    // address. The second loop then gets its host from Frames alone, without a CheckHost call.
    EXPECT_EQ(Builder::Global::Host(), nullptr);
    engine::EngineLoop loop;
    int steps = 0;
    Builder::Global::Frames(1)->AddOngoing([&](float) { ++steps; })->Run();
    loop.Run(2, kDt);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(Builder::Global::Host()->name(), "CoroutineHost");
}

TEST_F(CoroutineBuilderTest, ObjectOverloadAddsOneHostBhaviour) {
    engine::GameObject* plain = engine::GameObject::Create("plain");
    // A plain game object has no component to host routines, so the first call adds a HostBhaviour
    // and the second reuses it. Both stages then step on the same frame, in the order they were
    // started.
    Builder::Frames(plain, 1)->AddOngoing(t.Ongoing("a"))->Run();
    Builder::Frames(plain, 1)->AddOngoing(t.Ongoing("b"))->Run();
    std::vector<HostBhaviour*> hosts;
    plain->GetComponents(hosts);
    EXPECT_EQ(hosts.size(), 1u);
    Frames(1);
    EXPECT_EQ(t.lines, (Lines{"1 a 0", "1 b 0"}));
}

}  // namespace
}  // namespace game
