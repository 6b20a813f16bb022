// Per-frame hooks for plain classes: when callbacks run, and what changes made mid-pass do.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine_loop.h"
#include "engine/core/log.h"
#include "framework/disposable_handle.h"
#include "framework/event_loop_connected_class.h"

namespace game {
namespace {

using engine::EngineLoop;
using engine::LogCapture;
using engine::LogLevel;
using engine::Time;
using EventType = EventLoopConnectedClass::EventType;
using HandlePtr = EventLoopConnectedClass::DisconnectHandlePtr;

/// A plain class that uses the hooks, as the time manager does.
struct Connector : EventLoopConnectedClass {
    using EventLoopConnectedClass::ConnectToEngineEvent;
};

// Each test gets a new loop and an empty log. Callbacks append a name to calls, so comparing the
// whole vector checks which callbacks ran, how often and in what order.
class EventLoopHooksTest : public ::testing::Test {
protected:
    void Step() { loop.Step(1.0f / 60.0f); }
    static HandlePtr Connect(EventType type, std::function<void()> action) {
        return Connector::ConnectToEngineEvent(type, std::move(action));
    }
    // Counts the hooks of one type on the shared hook object. A hook whose last connection was
    // just undone no longer counts, even before the frame that removes it has ended.
    template <class Hook>
    static size_t HookCount() {
        std::vector<Hook*> hooks;
        EventLoopConnectedClass::hookObject()->GetComponents(hooks);
        return hooks.size();
    }

    EngineLoop loop;
    std::vector<std::string> calls;
};

TEST_F(EventLoopHooksTest, EachEventRunsItsCallbacksAtItsOwnPointOfTheFrame) {
    // The step counts below all follow from this 0.02 s, so the lengths passed to Step must change
    // along with it.
    Time::SetFixedDeltaTime(0.02f);
    auto fixed = Connect(EventType::FixedStep, [this] { calls.push_back("fixed"); });
    auto frame = Connect(EventType::Frame, [this] { calls.push_back("frame"); });
    auto late = Connect(EventType::LateFrame, [this] { calls.push_back("late"); });

    loop.Step(0.0f);  // no game time passes, so no physics step
    EXPECT_EQ(calls, (std::vector<std::string>{"frame", "late"}));
    calls.clear();
    // 0.05 s holds two steps of 0.02 s, and both run before the frame callback.
    loop.Step(0.05f);  // two physics steps, 0.01 s carried over
    EXPECT_EQ(calls, (std::vector<std::string>{"fixed", "fixed", "frame", "late"}));
    calls.clear();
    loop.Step(0.005f);  // 0.015 s accumulated: none
    EXPECT_EQ(calls, (std::vector<std::string>{"frame", "late"}));
    calls.clear();
    // The 0.015 s left waiting plus 0.01 s makes 0.025 s: one step runs and 0.005 s stays over.
    loop.Step(0.01f);  // 0.025 s: one
    EXPECT_EQ(calls, (std::vector<std::string>{"fixed", "frame", "late"}));
}

TEST_F(EventLoopHooksTest, CallbackThatDisconnectsItselfFinishesAndThePassGoesOn) {
    // Declared before the connection because the callback captures it by reference and reads it
    // only when run, after Connect has returned the handle.
    HandlePtr self;
    auto a = Connect(EventType::Frame, [this] { calls.push_back("a"); });
    self = Connect(EventType::Frame, [this, &self] {
        self->Disconnect();
        calls.push_back("b");  // still running after its own disconnection
    });
    auto c = Connect(EventType::Frame, [this] { calls.push_back("c"); });

    Step();
    Step();
    // Seeing "c" in the first pass shows that removing "b" mid-pass does not make the loop skip
    // the callback after it.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c", "a", "c"}));
}

TEST_F(EventLoopHooksTest, ChangesMadeDuringAPassTakeEffectFromTheNextPass) {
    HandlePtr late, victim;
    // Without this guard every later pass would connect one more "new" callback and the expected
    // list would keep growing.
    bool first = true;
    auto a = Connect(EventType::Frame, [&] {
        calls.push_back("a");
        if (!first) return;
        first = false;
        late = Connect(EventType::Frame, [this] { calls.push_back("new"); });
        victim->Disconnect();
    });
    // Connected after "a", so its turn has not yet come when "a" disconnects it. It still runs in
    // that pass and is gone from the next one.
    victim = Connect(EventType::Frame, [this] { calls.push_back("victim"); });

    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "victim"}));
    calls.clear();
    Step();
    // The callback added during the first pass runs here for the first time, and the victim is
    // absent.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "new"}));
}

TEST_F(EventLoopHooksTest, LastDisconnectionRemovesTheHookAndReconnectingGetsAFreshOne) {
    auto handle = Connect(EventType::LateFrame, [this] { calls.push_back("x"); });
    Step();
    ASSERT_EQ(HookCount<EventLoopConnectedClass::LateFrameHook>(), 1u);
    // Held through a Ref rather than a raw pointer, so that it can still be tested after the hook
    // it names has been destroyed.
    engine::Ref<EventLoopConnectedClass::LateFrameHook> oldHook(
        EventLoopConnectedClass::hookObject()->GetComponent<EventLoopConnectedClass::LateFrameHook>());

    // This was the only LateFrame connection, so undoing it also retires the hook that served it.
    handle->Disconnect();
    EXPECT_EQ(HookCount<EventLoopConnectedClass::LateFrameHook>(),
              0u);  // on its way out at the end of the frame
    // Connects while the old hook is still waiting to be removed. The new callback must not land
    // on that outgoing hook, or it would disappear with it.
    auto fresh = Connect(EventType::LateFrame, [this] { calls.push_back("y"); });
    Step();
    EXPECT_FALSE(oldHook);
    EXPECT_EQ(HookCount<EventLoopConnectedClass::LateFrameHook>(), 1u);
    // "x" comes from the first Step and "y" from the second: reconnecting costs the new callback
    // no frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"x", "y"}));
}

TEST_F(EventLoopHooksTest, DisconnectingTheLastAndConnectingANewOneInOnePassRunsTheNewOneNextFrame) {
    HandlePtr first, second;
    first = Connect(EventType::Frame, [&] {
        calls.push_back("first");
        // Leaves the Frame event with no connections while its own pass is still running, and the
        // next line connects again before that pass ends.
        first->Disconnect();
        second = Connect(EventType::Frame, [this] { calls.push_back("second"); });
    });

    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    Step();
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "second"}));
    // A single hook remains: the replacement did not pile up beside the one that was emptied.
    EXPECT_EQ(HookCount<EventLoopConnectedClass::FrameHook>(), 1u);
}

TEST_F(EventLoopHooksTest, EachConnectionIsUndoneByItsOwnHandleOnce) {
    int runs = 0;
    // The same callable is connected twice, so the callback cannot tell the two connections apart.
    // Only the handle can.
    auto action = [&runs] { ++runs; };
    auto one = Connect(EventType::Frame, action);
    auto two = Connect(EventType::Frame, action);
    Step();
    EXPECT_EQ(runs, 2);

    one->Disconnect();
    Step();
    // Two runs from the first frame plus one from the remaining connection make 3.
    EXPECT_EQ(runs, 3);
    one->Disconnect();  // its connection is gone already; the other stays
    Step();
    EXPECT_EQ(runs, 4);
    two->Disconnect();
    Step();
    EXPECT_EQ(runs, 4);
}

TEST_F(EventLoopHooksTest, FailingOrEmptyCallbackIsLoggedAndStaysConnected) {
    LogCapture log;
    int after = 0;
    auto failing = Connect(EventType::Frame, [] { throw std::runtime_error("hook boom"); });
    // Calling an empty std::function throws std::bad_function_call, so this connection fails on
    // every pass just as the throwing one does.
    auto empty = Connect(EventType::Frame, std::function<void()>());
    auto next = Connect(EventType::Frame, [&after] { ++after; });

    Step();
    Step();
    EXPECT_EQ(log.Count(LogLevel::Error, "hook boom"), 2);
    // Two failing callbacks over two frames give four errors, of which two carry the "hook boom"
    // text.
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
    EXPECT_EQ(after, 2);
}

TEST_F(EventLoopHooksTest, HookObjectIsHiddenAndCallbacksKeepRunningAcrossSceneLoads) {
    int runs = 0;
    auto handle = Connect(EventType::Frame, [&runs] { ++runs; });
    engine::GameObject* host = EventLoopConnectedClass::hookObject();
    EXPECT_TRUE(host->hideInHierarchy());
    EXPECT_TRUE(host->dontDestroyOnLoad());

    // The handle was made before this clean-up, so both runs counted below come from a connection
    // that survived it.
    loop.scene().DestroyAllButPersistent();
    Step();
    Step();
    EXPECT_EQ(EventLoopConnectedClass::hookObject(), host);
    EXPECT_EQ(runs, 2);
}

// A plain TEST, because the fixture would already hold a loop of its own, while this case needs
// one loop to end before the next begins.
TEST(EventLoopHooksAcrossLoopsTest, NewLoopGetsItsOwnHookObjectAndOldHandlesAreHarmless) {
    int oldRuns = 0, newRuns = 0;
    // Declared outside the block so that the handle outlives the loop it was made under.
    HandlePtr old;
    {
        EngineLoop first;
        old = Connector::ConnectToEngineEvent(EventType::Frame, [&oldRuns] { ++oldRuns; });
        first.Step(0.1f);
    }
    EngineLoop second;
    auto handle = Connector::ConnectToEngineEvent(EventType::Frame, [&newRuns] { ++newRuns; });
    // Must neither touch the destroyed loop nor undo the connection just made in the second one,
    // which still runs twice below.
    old->Disconnect();
    second.Step(0.1f);
    second.Step(0.1f);
    EXPECT_EQ(oldRuns, 1);
    EXPECT_EQ(newRuns, 2);
    EXPECT_EQ(&EventLoopConnectedClass::hookObject()->scene(), &second.scene());
}

TEST(DisposableHandleTest, DisposeRunsTheCallbackEveryTimeAndNothingWithoutOne) {
    int runs = 0;
    DisposableHandle handle([&runs] { ++runs; });
    handle.Dispose();
    // Dispose keeps no record of having run, so a callback that must act only once has to guard
    // itself.
    handle.Dispose();
    EXPECT_EQ(runs, 2);
    // The braces matter: with parentheses this line would declare a function instead of creating a
    // handle.
    DisposableHandle empty{std::function<void()>()};
    empty.Dispose();
}

}  // namespace
}  // namespace game
