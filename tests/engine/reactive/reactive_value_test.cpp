// Subjects and reactive values: delivery order, and subscribing or disposing while a value is delivered.

#include "engine/reactive/reactive_value.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/reactive/subject.h"

namespace engine {
namespace {

// Assignment and SetValue notify alike and do not compare with the old value, so the second 4 is
// delivered too. Callers who want changes only must add DistinctUntilChanged.
TEST(ReactiveValueTest, DeliversCurrentValueAtOnceThenEveryAssignmentEqualOrNot) {
    ReactiveValue<int> value(3);
    std::vector<int> got;
    DisposablePtr sub = value.Subscribe([&](const int& v) { got.push_back(v); });
    EXPECT_EQ(got, (std::vector<int>{3}));
    value = 4;
    value = 4;
    value.SetValue(5);
    EXPECT_EQ(got, (std::vector<int>{3, 4, 4, 5}));
    EXPECT_EQ(value.Value(), 5);
    sub->Dispose();
    value = 6;
    EXPECT_EQ(got.size(), 4u);
    EXPECT_EQ(value.observerCount(), 0u);
}

// Each subscriber gets "a" during its own Subscribe call, hence "1a" before "2a". An assignment
// then goes through them in the order they joined.
TEST(ReactiveValueTest, SubscribersAreNotifiedInSubscriptionOrder) {
    ReactiveValue<std::string> value("a");
    std::vector<std::string> got;
    auto s1 = value.Subscribe([&](const std::string& v) { got.push_back("1" + v); });
    auto s2 = value.Subscribe([&](const std::string& v) { got.push_back("2" + v); });
    value = "b";
    EXPECT_EQ(got, (std::vector<std::string>{"1a", "2a", "1b", "2b"}));
}

// Assigning 1 calls the first observer, whose nested assignment delivers 2 to both before it
// returns. The outer delivery must then stop, or the second observer would see 2 followed by 1 and
// end on a value that no longer holds.
TEST(ReactiveValueTest, AssignmentInsideANotificationSupersedesTheOlderValue) {
    ReactiveValue<int> value(0);
    std::vector<int> first, second;
    auto s1 = value.Subscribe([&](const int& v) {
        first.push_back(v);
        if (v == 1) value = 2;
    });
    auto s2 = value.Subscribe([&](const int& v) { second.push_back(v); });
    value = 1;
    EXPECT_EQ(first, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(second, (std::vector<int>{0, 2}));  // never handed the stale 1 after the 2
    EXPECT_EQ(value.Value(), 2);
}

// The exception leaves Subscribe, so the caller receives no handle. An observer kept at this point
// could never be removed by its owner.
TEST(ReactiveValueTest, SubscriberThatThrowsOnItsFirstValueIsNotKept) {
    ReactiveValue<int> value(1);
    EXPECT_THROW(value.Subscribe([](const int&) { throw std::runtime_error("boom"); }), std::runtime_error);
    EXPECT_EQ(value.observerCount(), 0u);
}

TEST(SubjectTest, DisposeAndSubscribeInsideANotification) {
    Subject<int> subject;
    std::vector<std::string> got;
    // Both handles are declared before the first observer, which captures them by reference. The
    // second is filled in before the first OnNext, so the observer finds it set.
    DisposablePtr second;
    DisposablePtr late;
    auto first = subject.Subscribe([&](const int& v) {
        got.push_back("first " + std::to_string(v));
        if (v == 1) {
            second->Dispose();  // not yet notified of 1: must not be
            // An observer added during a delivery is not called for the value being delivered; it
            // starts with the next one, 2.
            late = subject.Subscribe([&](const int& w) { got.push_back("late " + std::to_string(w)); });
        }
    });
    second = subject.Subscribe([&](const int& v) { got.push_back("second " + std::to_string(v)); });
    subject.OnNext(1);
    subject.OnNext(2);
    EXPECT_EQ(got, (std::vector<std::string>{"first 1", "first 2", "late 2"}));
    // The first and the late observer remain.
    EXPECT_EQ(subject.observerCount(), 2u);
}

// The subject must keep the running callback alive itself: once the handle is gone, nothing
// outside holds the function or its captures while it is still executing.
TEST(SubjectTest, ObserverDisposingItselfWhileCalledStaysAlive) {
    Subject<int> subject;
    int calls = 0;
    DisposablePtr self;
    self = subject.Subscribe([&](const int&) {
        ++calls;
        self->Dispose();
        self.reset();  // the last outside reference to the subscription goes while the observer runs
    });
    subject.OnNext(1);
    subject.OnNext(2);
    EXPECT_EQ(calls, 1);
}

TEST(SubjectTest, SubscriptionsOutliveTheirSourceSafely) {
    DisposablePtr sub;
    Observable<int> view;
    {
        Subject<int> subject;
        sub = subject.Subscribe([](const int&) {});
        view = subject.AsObservable();
    }
    sub->Dispose();  // source gone: nothing to do, nothing to crash
    bool completed = false;
    // The view outlives its subject. Subscribing through it completes at once, so a late
    // subscriber is told that no values will come.
    view.Subscribe([](const int&) {}, [&] { completed = true; });
    EXPECT_TRUE(completed);
}

TEST(SubjectTest, CompletionEndsTheStream) {
    Subject<int> subject;
    std::vector<int> got;
    int completions = 0;
    // The returned handle is dropped here, yet the observer still receives 1: letting go of a
    // handle does not unsubscribe, only Dispose does.
    subject.AsObservable().Subscribe([&](const int& v) { got.push_back(v); }, [&] { ++completions; });
    subject.OnNext(1);
    subject.OnCompleted();
    subject.OnNext(2);
    // Subscribing after completion yields no values but reports completion immediately, which
    // makes up the second of the two completions.
    subject.AsObservable().Subscribe([&](const int& v) { got.push_back(v); }, [&] { ++completions; });
    EXPECT_EQ(got, (std::vector<int>{1}));
    EXPECT_EQ(completions, 2);
}

}  // namespace
}  // namespace engine
