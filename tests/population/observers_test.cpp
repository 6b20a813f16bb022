// The small subject, the arrival observer of a navigation agent, and the sliding-window birth counter.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation.h"
#include "population/nav_agent_observable.h"
#include "population/observable.h"
#include "population/population_fixture.h"
#include "population/time_window_counter.h"

namespace game::testing {
namespace {

using engine::Vec3;

TEST(ObservableTest, ASubscriberGetsTheLastValueAtOnceAndMayLeaveDuringADelivery) {
    // Subscribing delivers the current value at once, which is why both lists below start with 7.
    Observable<int> subject(7);
    std::vector<int> first, second;
    engine::DisposablePtr firstSub;
    // The callback already runs inside Subscribe, while firstSub is still null. The test for 2
    // keeps that first call, with 7, from dereferencing it.
    firstSub = subject.Subscribe([&](const int& v) {
        first.push_back(v);
        if (v == 2) firstSub->Dispose();  // leaves inside its own notification
    });
    // The returned handle is dropped here, yet all four values arrive: letting go of a handle does
    // not end the subscription, only Dispose does.
    subject.Subscribe([&](const int& v) { second.push_back(v); });
    subject.Publish(1);
    // The first subscriber removes itself in the middle of this delivery, and the second must
    // still get the 2.
    subject.Publish(2);
    subject.Publish(3);
    EXPECT_EQ(first, (std::vector<int>{7, 1, 2}));
    EXPECT_EQ(second, (std::vector<int>{7, 1, 2, 3}));
    EXPECT_EQ(subject.subscriberCount(), 1u);
}

TEST(ObservableTest, EveryDisposalRunsTheDisposeActionAndAThrowingSubscriberLeavesItConsistent) {
    Observable<bool> subject(false);
    int disposed = 0;
    subject.SetOnDispose([&] { ++disposed; });
    auto sub = subject.Subscribe([](const bool&) {});
    sub->Dispose();
    sub->Dispose();
    // The action runs per Dispose call, not per subscription that ended, so the repeated call on
    // one handle counts as well.
    EXPECT_EQ(disposed, 2);

    std::vector<bool> seen;
    auto quiet = subject.Subscribe([&](const bool& v) { seen.push_back(v); });
    // It throws on true only, because the false delivered during Subscribe would otherwise throw
    // out of this call. It joins after quiet, so quiet has received true before the exception ends
    // the delivery.
    subject.Subscribe([](const bool& v) {
        if (v) throw std::runtime_error("boom");
    });
    EXPECT_THROW(subject.Publish(true), std::runtime_error);
    // The flag has to fall even when the delivery ends by an exception. Left set, it would make
    // the Dispose below look like one made during a delivery.
    EXPECT_FALSE(subject.publishing());
    quiet->Dispose();  // not merely queued: the next value does not reach it
    EXPECT_THROW(subject.Publish(true), std::runtime_error);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

class NavAgentObservableTest : public PopulationTest {
protected:
    NavAgentObservableTest() {
        walker = engine::GameObject::Create("Walker");
        walker->transform().SetPosition({50, 5.2f, 50});
        agent = walker->AddComponent<engine::NavMeshAgent>();
        observer = walker->AddComponent<NavAgentObservable>();
        // One frame passes before each test body, so the tests see the components after they have
        // been through the loop once.
        Step();
    }
    engine::GameObject* walker;
    engine::NavMeshAgent* agent;
    NavAgentObservable* observer;
};

TEST_F(NavAgentObservableTest, ItPublishesArrivalChangesOnlyAndSleepsWithoutObservers) {
    EXPECT_FALSE(observer->enabled());  // nobody asked: no per-frame check
    agent->SetDestination({53, 0, 50});
    // The walk of 3 units ends while nobody observes. The true received on subscribing therefore
    // has to reflect the agent's present state, not a change noticed earlier.
    StepSeconds(3);
    std::vector<bool> values;
    auto complete = observer->OnComplete();
    auto sub = complete->Subscribe([&](const bool& v) { values.push_back(v); });
    EXPECT_TRUE(observer->enabled());
    EXPECT_EQ(values, (std::vector<bool>{true}));  // arrived already
    // Five frames without a change must add nothing to the list.
    Step(5);
    EXPECT_EQ(values, (std::vector<bool>{true}));
    agent->SetDestination({58, 0, 50});
    // A single frame is enough for the new destination to be reported as not arrived.
    Step();
    EXPECT_EQ(values, (std::vector<bool>{true, false}));
    StepSeconds(4);
    EXPECT_EQ(values, (std::vector<bool>{true, false, true}));

    sub->Dispose();
    // The count and the enabled flag are checked after one more frame, so the component may tidy
    // up in its own update.
    Step();
    EXPECT_EQ(observer->observerCount(), 0u);
    EXPECT_FALSE(observer->enabled());
}

TEST_F(NavAgentObservableTest, AnObserverMayUnsubscribeInsideItsNotification) {
    auto shared = observer->OnComplete();
    // Each OnComplete call gives a separate observable, so what happens to shared leaves this one
    // alone.
    auto own = observer->OnComplete();
    std::vector<bool> a, b, c;
    engine::DisposablePtr subA;
    // With no destination set the first value is false, so subA is not touched while it is still
    // null.
    subA = shared->Subscribe([&](const bool& v) {
        a.push_back(v);
        if (v) subA->Dispose();
    });
    auto subB = shared->Subscribe([&](const bool& v) { b.push_back(v); });
    auto subC = own->Subscribe([&](const bool& v) { c.push_back(v); });
    agent->SetDestination({53, 0, 50});
    StepSeconds(3);
    // The delivery that a left during still reached b; a disposal lets the component forget that
    // observable, while the other observable keeps reporting.
    agent->SetDestination({50, 0, 50});
    // The walk back yields false and then true, and only c records them. Although subB was never
    // disposed, b stops too, because the disposal of subA dropped the whole observable they share.
    StepSeconds(3);
    EXPECT_EQ(a, (std::vector<bool>{false, true}));
    EXPECT_EQ(b, (std::vector<bool>{false, true}));
    EXPECT_EQ(c, (std::vector<bool>{false, true, false, true}));
    // Observables are counted here, not subscribers: own is the one left.
    EXPECT_EQ(observer->observerCount(), 1u);
}

class TimeWindowCounterTest : public ::testing::Test {
protected:
    /// Steps of 0.25 s up to the last one that does not pass `t`.
    void StepTo(float t) {
        while (engine::Time::time() + 0.25f <= t + 1e-4f) loop.Step(0.25f);
    }
    engine::EngineLoop loop;
};

TEST_F(TimeWindowCounterTest, ThreeIncreasesLeaveTheWindowOneByOne) {
    TimeWindowCounter counter(15);
    std::vector<int32_t> seen;
    auto sub = counter.Subscribe([&](const int32_t& v) { seen.push_back(v); });
    counter.Increase();
    StepTo(1);
    counter.Increase();
    StepTo(2);
    counter.Increase();
    // Quarter-second steps stop at 14.75 here and at 15.0 for the next call. The entry made at 0
    // is thus gone in the frame where its age reaches exactly 15, and those made at 1 and 2 follow
    // at 16.0 and 17.0.
    StepTo(14.9f);
    EXPECT_EQ(counter.Read(), 3);
    StepTo(15.1f);
    EXPECT_EQ(counter.Read(), 2);
    StepTo(16.1f);
    EXPECT_EQ(counter.Read(), 1);
    StepTo(17.1f);
    EXPECT_EQ(counter.Read(), 0);
    // The leading 0 comes from subscribing. Each expiry publishes by itself, as each increase
    // does.
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 2, 3, 2, 1, 0}));
}

TEST_F(TimeWindowCounterTest, ALateSubscriberGetsTheSumAndALeaverGetsNothingMore) {
    TimeWindowCounter counter(15);
    // One call may add several at once, and the late subscriber receives the sum as a single
    // value.
    counter.Increase(5);
    std::vector<int32_t> seen;
    auto sub = counter.Subscribe([&](const int32_t& v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<int32_t>{5}));
    sub->Dispose();
    // Counting goes on without subscribers: Read gives 5 + 1 = 6 while the list stays as it was.
    counter.Increase();
    EXPECT_EQ(seen, (std::vector<int32_t>{5}));
    EXPECT_EQ(counter.Read(), 6);
}

TEST_F(TimeWindowCounterTest, AfterAClearANewEntryStillLastsTheWholeWindow) {
    TimeWindowCounter counter(15);
    counter.Increase();
    StepTo(10);
    counter.Clear();
    EXPECT_EQ(counter.Read(), 0);
    // Made at 10, this entry is due at 25. A timer surviving from the entry made at 0 would fire
    // at 15 and take it away early, which the check at 15.5 would catch.
    counter.Increase();
    StepTo(15.5f);
    EXPECT_EQ(counter.Read(), 1);  // the cleared entry's timer is gone with it
    StepTo(25.1f);
    EXPECT_EQ(counter.Read(), 0);
}

}  // namespace
}  // namespace game::testing
