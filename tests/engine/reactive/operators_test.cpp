// Operator chains over subjects and reactive values.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/reactive/composite_disposable.h"
#include "engine/reactive/observable.h"
#include "engine/reactive/reactive_value.h"
#include "engine/reactive/subject.h"

namespace engine {
namespace {

// Each row gets its own subject and runs the same input through one chain. The expected lists also
// fix the order of results, not just which values pass.
TEST(OperatorsTest, WhereSelectDistinctSkipTable) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the chains capture nothing; each builds its
        // operators anew on the observable it is given.
        Observable<std::string> (*chain)(Observable<int>);
        std::vector<std::string> expected;
    };
    // The input holds neighbouring repeats and a 1 that returns at the end. DistinctUntilChanged
    // compares only with the value just before, so 1,1,2,3,3,4,1 becomes 1,2,3,4,1 and the last 1
    // stays. Skip(5) leaves 4 and 1, and Take(3) counts both leading ones.
    const std::vector<int> input = {1, 1, 2, 3, 3, 4, 1};
    const Case cases[] = {
        {"where even",
         [](Observable<int> o) {
             return o.Where([](int v) { return v % 2 == 0; }).Select([](int v) { return std::to_string(v); });
         },
         {"2", "4"}},
        {"select",
         [](Observable<int> o) { return o.Select([](int v) { return std::string(v, 'x'); }); },
         {"x", "x", "xx", "xxx", "xxx", "xxxx", "x"}},
        {"distinct",
         [](Observable<int> o) {
             return o.DistinctUntilChanged().Select([](int v) { return std::to_string(v); });
         },
         {"1", "2", "3", "4", "1"}},
        {"skip",
         [](Observable<int> o) { return o.Skip(5).Select([](int v) { return std::to_string(v); }); },
         {"4", "1"}},
        {"take",
         [](Observable<int> o) { return o.Take(3).Select([](int v) { return std::to_string(v); }); },
         {"1", "1", "2"}},
    };
    for (const Case& c : cases) {
        Subject<int> subject;
        std::vector<std::string> got;
        auto sub = c.chain(subject.AsObservable()).Subscribe([&](const std::string& s) { got.push_back(s); });
        for (int v : input) subject.OnNext(v);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

// A reactive value delivers its current value inside Subscribe, so Take(1) is finished before the
// handle has even been returned. It must still release the source, or the value would keep an
// observer that has nothing left to receive.
TEST(OperatorsTest, TakeOneOfAReactiveValueUnsubscribesAfterTheImmediateValue) {
    ReactiveValue<int> value(7);
    std::vector<int> got;
    bool completed = false;
    auto sub =
        Observe(value).Take(1).Subscribe([&](const int& v) { got.push_back(v); }, [&] { completed = true; });
    EXPECT_EQ(got, (std::vector<int>{7}));
    EXPECT_TRUE(completed);
    EXPECT_EQ(value.observerCount(), 0u);
    value = 8;
    EXPECT_EQ(got.size(), 1u);
}

// The order of the operators matters: Where stands before Take, so the initial "Reload" is dropped
// without using up the single value Take allows.
TEST(OperatorsTest, TakeOneWaitsForTheFirstMatchingValue) {
    ReactiveValue<std::string> state("Reload");
    std::vector<std::string> got;
    auto sub = state.AsObservable()
                   .DistinctUntilChanged()
                   .Where([](const std::string& s) { return s == "Game"; })
                   .Take(1)
                   .Subscribe([&](const std::string& s) { got.push_back(s); });
    EXPECT_EQ(state.observerCount(), 1u);
    state = "Reload";
    state = "Game";
    // The match itself released the source; the handle is still held and was not disposed.
    EXPECT_EQ(state.observerCount(), 0u);
    state = "Win";
    // This "Game" follows "Win", so it would pass both earlier operators. It is absent from the
    // result because the chain has already ended.
    state = "Game";
    EXPECT_EQ(got, (std::vector<std::string>{"Game"}));
}

TEST(OperatorsTest, DisposingAChainStopsItAndReleasesTheSource) {
    Subject<int> subject;
    int calls = 0;
    auto sub =
        Observe(subject).Where([](int) { return true; }).Take(5).Subscribe([&](const int&) { ++calls; });
    subject.OnNext(1);
    sub->Dispose();
    subject.OnNext(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(subject.observerCount(), 0u);
}

// With nothing to take, completion comes during Subscribe and the source never gains an observer.
TEST(OperatorsTest, TakeZeroCompletesWithoutSubscribing) {
    Subject<int> subject;
    bool completed = false;
    auto sub = Observe(subject).Take(0).Subscribe([](const int&) {}, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_EQ(subject.observerCount(), 0u);
}

TEST(OperatorsTest, CompositeDisposesEverythingAndLateAdditionsAtOnce) {
    Subject<int> subject;
    int calls = 0;
    CompositeDisposable bag;
    bag.Add(subject.Subscribe([&](const int&) { ++calls; }));
    bag.Add(subject.Subscribe([&](const int&) { ++calls; }));
    subject.OnNext(1);
    bag.Dispose();
    // Disposing the bag is final: a subscription added afterwards is disposed on the spot. The 2
    // therefore reaches nobody, and the count stays at the two calls made for the 1.
    bag.Add(subject.Subscribe([&](const int&) { ++calls; }));
    subject.OnNext(2);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(subject.observerCount(), 0u);
}

}  // namespace
}  // namespace engine
