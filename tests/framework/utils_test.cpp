// The sequence, value, vector, easing, random, scene and logging helpers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ranges>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine_loop.h"
#include "engine/core/log.h"
#include "framework/utils/color_extensions.h"
#include "framework/utils/engine_extensions.h"
#include "framework/utils/gaussian_random.h"
#include "framework/utils/ienumerable_extensions.h"
#include "framework/utils/interval.h"
#include "framework/utils/lerp_curves.h"
#include "framework/utils/linq_extensions.h"
#include "framework/utils/linq_extensions_optimized.h"
#include "framework/utils/log_utils.h"
#include "framework/utils/random_extensions.h"
#include "framework/utils/safe_brute_while.h"
#include "framework/utils/tk_extension.h"
#include "framework/utils/vector_extensions.h"
#include "support/expect_near.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Vec2;
using engine::Vec3;
namespace IE = IEnumerableExtensions;

// Runs through a range once and keeps what it yielded. A named view is taken by reference, so it
// can be enumerated again; an endless range has to be cut with take first.
template <class R>
std::vector<int> Collect(R&& r) {
    std::vector<int> out;
    for (auto&& x : r) out.push_back(x);
    return out;
}

// --- RandomOrder, Repeat -----------------------------------------------------------------------------

TEST(RandomOrderTest, IsAPermutationDrawnAfreshAtEveryEnumeration) {
    IE::Generator().Seed(7);
    std::vector<int> source{1, 2, 3, 4, 5, 6, 7, 8};
    auto shuffled = IE::RandomOrder(source);
    std::vector<std::vector<int>> orders;
    for (int i = 0; i < 10; ++i) orders.push_back(Collect(shuffled));
    // Copied on purpose: sorting the stored orders themselves would make them all equal and defeat
    // the comparison further down.
    for (std::vector<int> order : orders) {
        std::sort(order.begin(), order.end());
        EXPECT_EQ(order, source);
    }
    // One order that differs from the first is enough to show that the keys are drawn again for
    // each enumeration rather than kept in the view.
    EXPECT_TRUE(std::any_of(orders.begin(), orders.end(), [&](const auto& o) { return o != orders[0]; }))
        << "ten enumerations of 8 elements all gave the same order";
    EXPECT_NE(orders[0], source);  // seed 7 does shuffle; a no-op shuffle would pass the checks above

    // With one element or none there is nothing to shuffle, but the enumeration must still end
    // properly.
    EXPECT_EQ(Collect(IE::RandomOrder(std::vector<int>{42})), std::vector<int>{42});
    EXPECT_TRUE(Collect(IE::RandomOrder(std::vector<int>{})).empty());
}

TEST(RandomOrderTest, SameSeedSameOrderAndNothingIsDrawnBeforeEnumeration) {
    std::vector<int> source{1, 2, 3, 4, 5, 6};
    IE::Generator().Seed(99);
    auto view = IE::RandomOrder(source);  // builds the view only
    engine::Random reference(99);
    // The generator still gives the first number of seed 99, so building the view drew nothing.
    EXPECT_EQ(IE::Generator().NextU32(), reference.NextU32());

    IE::Generator().Seed(99);
    std::vector<int> first = Collect(view);
    // The same view follows the generator's state: seeded alike before each enumeration, it gives
    // the same order twice.
    IE::Generator().Seed(99);
    EXPECT_EQ(Collect(view), first);
}

TEST(RandomOrderTest, SeesTheSourceAsItIsWhenEnumerated) {
    std::vector<int> source{1, 2};
    auto view = IE::RandomOrder(source);
    // The view refers to the vector instead of copying it, so the 3 added later is seen. The
    // source must therefore outlive the view.
    source.push_back(3);
    // Sorted first because the order is random and only the contents matter here.
    std::vector<int> got = Collect(view);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
}

TEST(RepeatTest, CyclesThroughTheSourceInOrder) {
    std::vector<int> source{1, 2, 3};
    // Seven elements are two full passes of three plus the first element of a third.
    EXPECT_EQ(Collect(IE::Repeat(source) | std::views::take(7)), (std::vector<int>{1, 2, 3, 1, 2, 3, 1}));
    EXPECT_EQ(Collect(IE::Repeat(std::vector<int>{5}) | std::views::take(3)), (std::vector<int>{5, 5, 5}));
}

TEST(RepeatTest, ReshufflesARandomOrderSourceAtEveryPass) {
    IE::Generator().Seed(3);
    std::vector<int> source{1, 2, 3, 4, 5};
    // Sixty elements are twelve passes over five; the view inside is enumerated anew, and so
    // reshuffled, for each of them.
    std::vector<int> taken = Collect(IE::Repeat(IE::RandomOrder(source)) | std::views::take(5 * 12));
    std::vector<std::vector<int>> passes;
    for (size_t p = 0; p < 12; ++p) {
        std::vector<int> pass(taken.begin() + static_cast<long>(p * 5),
                              taken.begin() + static_cast<long>(p * 5 + 5));
        // Stored before the sort below, so that passes keeps the orders as drawn for the
        // comparison at the end.
        passes.push_back(pass);
        std::sort(pass.begin(), pass.end());
        EXPECT_EQ(pass, source) << "pass " << p << " is not a permutation";
    }
    EXPECT_TRUE(std::any_of(passes.begin(), passes.end(), [&](const auto& p) { return p != passes[0]; }));
}

TEST(RepeatTest, TakingOnePassStartsNoSecondEnumeration) {
    std::vector<int> source{1, 2, 3};
    IE::Generator().Seed(11);
    // Taking exactly one pass must not touch the start of a second, which would draw three more
    // keys and leave the generator further on than the reference.
    Collect(IE::Repeat(IE::RandomOrder(source)) | std::views::take(3));
    engine::Random reference(11);
    for (int i = 0; i < 3; ++i) reference.NextU32();  // one key per element of the one pass
    EXPECT_EQ(IE::Generator().NextU32(), reference.NextU32());
}

TEST(RepeatTest, EmptySourceThrowsInsteadOfSpinning) {
    std::vector<int> empty;
    auto endless = IE::Repeat(empty);
    // Nothing is checked when the view is built or begin is called; the error comes from reading
    // the first element, the point where an endless search for one would start.
    auto it = endless.begin();
    EXPECT_THROW(*it, std::invalid_argument);
}

// --- ConcatOne ---------------------------------------------------------------------------------------

TEST(ConcatOneTest, AppendsToTheSameWrapperInPlace) {
    std::vector<int> s{1, 2};
    auto wrapper = IE::ConcatOne(s, 3);
    // Given a named wrapper, ConcatOne adds to it and returns a reference to it, so the caller's
    // own wrapper changes. Given a plain range, as in the line above, it makes a new wrapper.
    auto& again = IE::ConcatOne(wrapper, 4);
    EXPECT_EQ(&again, &wrapper);
    EXPECT_EQ(Collect(wrapper), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(wrapper.concattedItems, (std::vector<int>{3, 4}));

    // A temporary wrapper is handed on, not wrapped again.
    auto nested = IE::ConcatOne(IE::ConcatOne(s, 3), 4);
    // Equal types show that the result is one wrapper with two added items and not a wrapper
    // around a wrapper.
    static_assert(std::is_same_v<decltype(nested), decltype(wrapper)>);
    EXPECT_EQ(Collect(nested), (std::vector<int>{1, 2, 3, 4}));
}

TEST(ConcatOneTest, IsLazyOverItsSourceAndComposes) {
    std::vector<int> s{1};
    auto wrapper = IE::ConcatOne(s, 9);
    // The source grows after the wrapper was made; the added 9 still comes last because it is kept
    // apart from the source.
    s.push_back(2);
    EXPECT_EQ(Collect(wrapper), (std::vector<int>{1, 2, 9}));
    EXPECT_EQ(Collect(wrapper | std::views::take(2)), (std::vector<int>{1, 2}));
    EXPECT_EQ(Collect(IE::ConcatOne(std::vector<int>{}, 5)), std::vector<int>{5});
    // A lazy source (a transform view) enumerates through the wrapper too.
    EXPECT_EQ(Collect(IE::ConcatOne(s | std::views::transform([](int x) { return x * 10; }), 7)),
              (std::vector<int>{10, 20, 7}));
}

// --- MinBy, NextFrom, Recurse ------------------------------------------------------------------------

TEST(MinByTest, LastOfEqualMinimaWinsAndBothKeysAreEvaluated) {
    struct Item {
        int key;
        char name;
    };
    // Items b and c share the smallest key, so the winner's name shows which way a tie goes.
    std::vector<Item> items{{3, 'a'}, {1, 'b'}, {1, 'c'}, {2, 'd'}};
    int keyCalls = 0;
    Item winner = IE::MinBy(items, [&](const Item& i) {
        ++keyCalls;
        return i.key;
    });
    EXPECT_EQ(winner.name, 'c');
    // The best key so far is not remembered but computed again each time, so a costly key
    // function, or one with side effects, runs nearly twice per item.
    EXPECT_EQ(keyCalls, 2 * 3);  // two keys per comparison, three comparisons
    // A single element is returned without any comparison, whereas an empty source has nothing to
    // return and throws.
    EXPECT_EQ(IE::MinBy(std::vector<int>{5}, [](int x) { return x; }), 5);
    EXPECT_THROW(IE::MinBy(std::vector<int>{}, [](int x) { return x; }), std::logic_error);
}

TEST(NextFromTest, ElementAfterTheMatchOrOneErrorLine) {
    const std::vector<char> abc{'a', 'b', 'c'};
    struct Case {
        char match;
        std::optional<char> result;
        const char* line;  // the one error line expected, or null
    };
    // A match on the last item and no match at all both give an empty result; only the logged line
    // tells them apart.
    const Case cases[] = {
        {'a', 'b', nullptr},
        {'b', 'c', nullptr},
        {'c', std::nullopt, "Match was last item! Returning default"},
        {'z', std::nullopt, "No match! Returning default"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that the line count does not include the errors of the
        // cases before it.
        LogCapture capture;
        EXPECT_EQ(IE::NextFrom(abc, [&](char x) { return x == c.match; }), c.result) << c.match;
        if (c.line) {
            ASSERT_EQ(capture.lines().size(), 1u) << c.match;
            EXPECT_EQ(capture.lines()[0].level, LogLevel::Error);
            EXPECT_EQ(capture.lines()[0].text, c.line);
        } else {
            EXPECT_TRUE(capture.lines().empty()) << c.match;
        }
    }
}

TEST(RecurseTest, DepthFirstPreOrderCallingChildrenOnlyAsItGoes) {
    const std::map<int, std::vector<int>> tree{{1, {2, 5}}, {2, {3, 4}}, {5, {6}}};
    std::vector<int> asked;
    // Notes each node whose children are requested, which makes the order of the walk and its
    // laziness visible.
    auto children = [&](int n) {
        asked.push_back(n);
        // A node without an entry counts as a leaf, so the map needs no empty lists.
        auto it = tree.find(n);
        return it == tree.end() ? std::vector<int>{} : it->second;
    };
    // Node 2's whole subtree, 3 and 4, comes before its sibling 5.
    EXPECT_EQ(Collect(IE::Recurse(1, children)), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    asked.clear();
    EXPECT_EQ(Collect(IE::Recurse(1, children) | std::views::take(2)), (std::vector<int>{1, 2}));
    // Yielding 2 needs only the children of 1; those of 2 would be requested when a third element
    // is wanted.
    EXPECT_EQ(asked, std::vector<int>{1});  // node 2's children were never needed
    EXPECT_EQ(Collect(IE::Recurse(7, children)), std::vector<int>{7});
}

TEST(RecurseTest, WalksAnObjectAndItsDescendants) {
    engine::EngineLoop loop;
    engine::GameObject* root = engine::GameObject::Create("root");
    engine::GameObject* a = engine::GameObject::Create("a", &root->transform());
    engine::GameObject::Create("a1", &a->transform());
    engine::GameObject::Create("b", &root->transform());
    std::vector<std::string> names;
    for (engine::Transform* t :
         IE::Recurse(&root->transform(), [](engine::Transform* t) { return t->children(); }))
        names.push_back(t->gameObject().name());
    // The starting object itself comes first, and a1 stands before b because the walk finishes one
    // branch before it begins the next.
    EXPECT_EQ(names, (std::vector<std::string>{"root", "a", "a1", "b"}));
}

// --- Let, Also, Match, In, InOpt ---------------------------------------------------------------------

TEST(LinqExtensionsTest, LetAlsoAndMatchInArgumentOrder) {
    using namespace LinqExtensions;
    EXPECT_EQ(Let(4, [](int x) { return x * x; }), 16);
    std::string s = "x";
    // Also hands back the object it was given, not a copy; the address check proves it and the
    // edit made inside shows in s.
    std::string& same = Also(s, [](std::string& v) { v += "y"; });
    EXPECT_EQ(&same, &s);
    EXPECT_EQ(s, "xy");

    int predicateCalls = 0;
    auto above = [&](float limit) {
        // The limit is captured by value because the inner lambda outlives this call's parameter;
        // the counter is shared by reference.
        return [&predicateCalls, limit](float p) {
            ++predicateCalls;
            return p > limit;
        };
    };
    // Options are tried in order: 0.7 fails 0.75 and passes 0.6, giving 3. The test is strictly
    // greater, so 0.45 fails its own limit and gets the default 0.
    const std::pair<float, int> cases[] = {{0.8f, 7}, {0.7f, 3}, {0.5f, 1}, {0.45f, 0}, {0.1f, 0}};
    for (auto [p, expected] : cases)
        EXPECT_EQ(
            Match(p, 0, std::pair{above(0.75f), 7}, std::pair{above(0.6f), 3}, std::pair{above(0.45f), 1}),
            expected)
            << p;
    predicateCalls = 0;
    Match(0.9f, 0, std::pair{above(0.75f), 7}, std::pair{above(0.6f), 3});
    // 0.9 passes the first limit, so the second predicate is never called. Options must therefore
    // be listed from the strictest down.
    EXPECT_EQ(predicateCalls, 1);  // stops at the first accepting option
}

/// Counts equality tests, to show which candidates were compared.
struct Counted {
    int v;
    // Shared by all instances, so it has to be set to zero before each measured call.
    static inline int compares = 0;
    bool operator==(const Counted& o) const {
        ++compares;
        return v == o.v;
    }
};

TEST(LinqExtensionsTest, InAndInOptCompareInOrderAndStopAtTheFirstMatch) {
    using LinqExtensions::In;
    using LinqExtensionsOptimized::InOpt;
    // With no candidates the answer is false.
    EXPECT_FALSE(In(3));
    EXPECT_TRUE(In(3, 1, 2, 3));
    EXPECT_FALSE(In(std::string("a"), std::string("b")));
    EXPECT_TRUE(InOpt(1, 1));
    EXPECT_FALSE(InOpt(5, 1, 2));
    EXPECT_TRUE(InOpt(3, 1, 2, 3));
    EXPECT_FALSE(InOpt(9, 1, 2, 3, 4));
    Counted::compares = 0;
    EXPECT_TRUE(InOpt(Counted{2}, Counted{1}, Counted{2}, Counted{3}, Counted{4}));
    // Candidate 1 differs and candidate 2 matches; 3 and 4 are never compared.
    EXPECT_EQ(Counted::compares, 2);
    Counted::compares = 0;
    EXPECT_TRUE(In(Counted{1}, Counted{1}, Counted{2}));
    EXPECT_EQ(Counted::compares, 1);
}

// --- Vectors, colours --------------------------------------------------------------------------------

using game::testing::ExpectNear;

TEST(VectorExtensionsTest, ConversionsAndComponentEdits) {
    using namespace VectorExtensions;
    const Vec3 v{1, 2, 3};
    // The edits return a changed copy; v stays as it was, and each line here starts from the same
    // {1, 2, 3}.
    EXPECT_EQ(Y(v, 9), (Vec3{1, 9, 3}));
    EXPECT_EQ(Z(v, 9), (Vec3{1, 2, 9}));
    auto twice = [](float c) { return c * 2; };
    EXPECT_EQ(X(v, twice), (Vec3{2, 2, 3}));
    EXPECT_EQ(Y(v, twice), (Vec3{1, 4, 3}));
    EXPECT_EQ(Z(v, twice), (Vec3{1, 2, 6}));
    EXPECT_EQ(X(Vec2{1, 2}, twice), (Vec2{2, 2}));
    EXPECT_EQ(Y(Vec2{1, 2}, twice), (Vec2{1, 4}));
    EXPECT_EQ(ToV3(Vec2{1, 2}), (Vec3{1, 2, 0}));
    EXPECT_EQ(ToV3(4.0f), (Vec3{4, 4, 4}));
    // The second component moves to z and the height becomes 0, whereas XZtoXY below goes the
    // other way and drops y.
    EXPECT_EQ(XYtoXZ(Vec2{1, 2}), (Vec3{1, 0, 2}));
    EXPECT_EQ(XZtoXY(v), (Vec2{1, 3}));
    EXPECT_EQ(ToV2({1.5f, 2.5f}), (Vec2{1.5f, 2.5f}));
    EXPECT_EQ(ToXZV3({4, 7}), (Vec3{4, 0, 7}));
}

TEST(VectorExtensionsTest, RotateIsCounterClockwiseInDegrees) {
    using VectorExtensions::Rotate;
    // A quarter turn takes +x to +y. The tolerance is needed because the sine and cosine of these
    // angles are not exact in float.
    ExpectNear(Rotate({1, 0}, 90), {0, 1}, 1e-5f);
    ExpectNear(Rotate({0, 1}, 90), {-1, 0}, 1e-5f);
    ExpectNear(Rotate({1, 0}, -90), {0, -1}, 1e-5f);
    ExpectNear(Rotate({2, 0}, 180), {-2, 0}, 1e-5f);
    ExpectNear(Rotate({1, 1}, 360), {1, 1}, 1e-5f);
}

TEST(VectorExtensionsTest, RandomDirectionDrawsFromTheSharedSource) {
    // Seeds the shared source. A separate generator with the same seed then foretells the angle,
    // one draw from 0 to 360 degrees.
    engine::Random::InitState(1234);
    const Vec2 got = VectorExtensions::RandomDirection({0, 1});
    engine::Random reference(1234);
    ExpectNear(got, VectorExtensions::Rotate({0, 1}, reference.Range(0.0f, 360.0f)), 1e-5f);
    // Only the direction is random; the length of the vector passed in is kept.
    EXPECT_NEAR(got.Length(), 1.0f, 1e-5f);
}

TEST(ColorExtensionsTest, ReplacesAlphaOnly) {
    EXPECT_EQ(ColorExtensions::A({0.1f, 0.2f, 0.3f, 1}, 0.5f), (engine::Color{0.1f, 0.2f, 0.3f, 0.5f}));
}

// --- Curves ------------------------------------------------------------------------------------------

TEST(LerpCurvesTest, EaseInOutPingPongAndFeed) {
    // With exponent 2 the lower half is 2 * t * t, so 0.25 gives 0.125. The upper half mirrors it:
    // 0.75 gives 1 - 0.125 = 0.875.
    const auto ease = LerpCurves::EaseInOut(2);
    const std::pair<float, float> easeCases[] = {
        {0, 0}, {0.25f, 0.125f}, {0.5f, 0.5f}, {0.75f, 0.875f}, {1, 1}};
    for (auto [in, out] : easeCases) EXPECT_NEAR(ease(in), out, 1e-6f) << in;
    // A triangle that climbs to 1 at the midpoint and falls back to 0, so 0.25 and 0.75 both give
    // 0.5.
    const std::pair<float, float> pingCases[] = {{0, 0}, {0.25f, 0.5f}, {0.5f, 1}, {0.75f, 0.5f}, {1, 0}};
    for (auto [in, out] : pingCases) EXPECT_NEAR(LerpCurves::PingPong()(in), out, 1e-6f) << in;
    // Every call returns a reference to one shared curve, so the reference can be kept.
    EXPECT_EQ(&LerpCurves::PingPong(), &LerpCurves::PingPong());
    // b(a(f)), not a(b(f)).
    const auto fed = LerpCurves::Feed([](float f) { return f + 1; }, [](float f) { return f * 10; });
    // (0.5 + 1) * 10 = 15; the other order would give 0.5 * 10 + 1 = 6.
    EXPECT_FLOAT_EQ(fed(0.5f), 15.0f);
    // 0.375 goes through the ping-pong to 0.75, which the ease turns into 0.875.
    EXPECT_NEAR(LerpCurves::Feed(LerpCurves::PingPong(), ease)(0.375f), 0.875f, 1e-6f);
}

// --- Random numbers ----------------------------------------------------------------------------------

TEST(RandomExtensionsTest, NextFloatScalesOneDoubleDraw) {
    // Two generators with the same seed: b foretells each draw of a, so a call that used more than
    // one draw would put them out of step at the next check.
    engine::Random a(5), b(5);
    EXPECT_FLOAT_EQ(RandomExtensions::NextFloat(a, 4.0f), static_cast<float>(b.NextDouble()) * 4.0f);
    EXPECT_FLOAT_EQ(RandomExtensions::NextFloat(a, 2.0f, 6.0f),
                    2.0f + 4.0f * static_cast<float>(b.NextDouble()));
    for (int i = 0; i < 10000; ++i) {
        // The upper bound is checked on the float because narrowing a double just below 1 can
        // round it up to 1. The Gaussian formula below takes the logarithm of 1 - u, which needs u
        // below 1.
        const float u = RandomExtensions::NextFloat(a, 1.0f);
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
    }
}

TEST(GaussianRandomTest, SineBranchOfBoxMullerWithTwoDrawsPerSample) {
    engine::Random shared(77);
    // The sampler draws from this very generator rather than a copy, as the last check shows, so
    // shared must outlive it.
    GaussianRandom gauss(3.0f, 2.0f, shared);
    engine::Random reference(77);
    // The order of the draws counts: the first sets the radius through the logarithm, the second
    // the angle.
    const float u1 = RandomExtensions::NextFloat(reference, 1);
    const float u2 = RandomExtensions::NextFloat(reference, 1);
    // 1 - u lies in (0, 1] for u in [0, 1), so the logarithm stays finite. The result is then
    // scaled by the deviation 2 and shifted by the mean 3.
    const double expected =
        3.0 + std::sqrt(-2.0 * std::log(1.0 - u1)) * std::sin(6.2831855f * (1.0 - u2)) * 2.0;
    EXPECT_FLOAT_EQ(gauss.Sample(), static_cast<float>(expected));
    EXPECT_EQ(shared.NextU32(), reference.NextU32());  // exactly two draws were used
}

TEST(GaussianRandomTest, DefaultGeneratorIsReproducibleAndTheSpreadIsNormal) {
    GaussianRandom a(0, 1), b(0, 1);
    // Without a generator of their own to share, two samplers still give the same series, so the
    // default one starts from a fixed state.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a.Sample(), b.Sample());
    GaussianRandom g(3.0f, 2.0f);
    double sum = 0, sq = 0;
    int belowMean = 0;
    // With 40000 samples the standard error of the mean is 2 / 200 = 0.01, so the 0.05 allowed is
    // five times that and a pass does not hang on luck.
    const int n = 40000;
    for (int i = 0; i < n; ++i) {
        const double s = g.Sample();
        ASSERT_TRUE(std::isfinite(s));
        sum += s;
        sq += s * s;
        // The comparison adds 1 or 0; for a symmetric spread about half of the samples lie below
        // the mean.
        belowMean += s < 3.0;
    }
    // The deviation comes from the mean of the squares less the square of the mean, so the samples
    // need not be stored.
    const double mean = sum / n, sd = std::sqrt(sq / n - mean * mean);
    EXPECT_NEAR(mean, 3.0, 0.05);
    EXPECT_NEAR(sd, 2.0, 0.05);
    EXPECT_NEAR(belowMean / static_cast<double>(n), 0.5, 0.02);
}

TEST(IntervalTest, SampleClampsAndBakeStores) {
    // The third value is the baked result, 0 until Bake is called.
    Interval interval{2, 4, 0};
    EXPECT_FLOAT_EQ(interval.Sample(-1), 2);
    // 2 + 0.25 * (4 - 2) = 2.5. Positions outside 0 to 1 are held at the ends, so -1 gives 2 and 7
    // gives 4.
    EXPECT_FLOAT_EQ(interval.Sample(0.25f), 2.5f);
    EXPECT_FLOAT_EQ(interval.Sample(7), 4);
    // Returns the midpoint and also stores it, so that it can be read later without sampling
    // again.
    EXPECT_FLOAT_EQ(interval.Bake(0.5f), 3);
    EXPECT_FLOAT_EQ(interval.baked, 3);
}

TEST(SafeBruteWhileTest, AttemptsUntilTheFirstSuccessThenFallsBack) {
    struct Case {
        int attempts, succeedOn;  // succeedOn 0: never
        int calls, fails;
    };
    // Success on the last permitted attempt, {10, 10}, still counts and needs no fallback. With
    // zero or negative attempts the body never runs and the fallback runs once.
    const Case cases[] = {{10, 0, 10, 1}, {10, 3, 3, 0}, {10, 10, 10, 0}, {0, 1, 0, 1}, {-5, 1, 0, 1}};
    for (const Case& c : cases) {
        int calls = 0, fails = 0;
        // The body returns true to stop, so a case with succeedOn 0 never stops early, the counter
        // being at least 1.
        SafeBruteWhile::Do([&] { return ++calls == c.succeedOn; }, c.attempts, [&] { ++fails; });
        EXPECT_EQ(calls, c.calls) << c.attempts << "/" << c.succeedOn;
        EXPECT_EQ(fails, c.fails) << c.attempts << "/" << c.succeedOn;
    }
    int calls = 0;
    // The body would need 100 calls to succeed; after three the loop simply ends, as the fallback
    // may be left out.
    SafeBruteWhile::Do([&] { return ++calls > 99; }, 3);  // no fallback given
    EXPECT_EQ(calls, 3);
}

// --- Scene objects -----------------------------------------------------------------------------------

/// A component to look for.
class Marker : public engine::Component {};

TEST(EngineExtensionsTest, GetOrAddComponentAddsOnce) {
    engine::EngineLoop loop;
    engine::GameObject* o = engine::GameObject::Create("o");
    Marker* first = EngineExtensions::GetOrAddComponent<Marker>(o);
    EXPECT_EQ(EngineExtensions::GetOrAddComponent<Marker>(o), first);
    std::vector<Marker*> all;
    // Counting the components shows that the second call found the first marker and did not add
    // another.
    o->GetComponents(all);
    EXPECT_EQ(all.size(), 1u);
}

TEST(EngineExtensionsTest, HideMovesAwayDetachesAndHides) {
    engine::EngineLoop loop;
    engine::GameObject* parent = engine::GameObject::Create("parent");
    // The parent stands away from the origin, so a position still measured from it would not come
    // out as exactly 500 on each axis.
    parent->transform().SetPosition({1, 2, 3});
    engine::GameObject* o = engine::GameObject::Create("o", &parent->transform());
    EXPECT_EQ(EngineExtensions::Hide(o), o);
    EXPECT_TRUE(o->hideInHierarchy());
    EXPECT_EQ(o->transform().parent(), nullptr);
    EXPECT_EQ(parent->transform().childCount(), 0);
    EXPECT_EQ(o->transform().position(), (Vec3{500, 500, 500}));
}

TEST(TKExtensionTest, EnsureFillsOnlyEmptyReferencesFromWhereItLooks) {
    engine::EngineLoop loop;
    engine::GameObject* root = engine::GameObject::Create("root");
    engine::GameObject* mid = engine::GameObject::Create("mid", &root->transform());
    engine::GameObject* leaf = engine::GameObject::Create("leaf", &mid->transform());
    engine::GameObject* elsewhere = engine::GameObject::Create("elsewhere");
    // Only root and leaf carry a marker. Searches that start at mid, which has none, therefore
    // give a different answer for each direction.
    Marker* onRoot = root->AddComponent<Marker>();
    Marker* onLeaf = leaf->AddComponent<Marker>();

    Marker* ref = nullptr;
    // A lookup that finds nothing leaves the reference null and adds no component.
    TKExtension::EnsureComponent(mid, ref);
    EXPECT_EQ(ref, nullptr);
    TKExtension::EnsureComponent(leaf, ref);
    EXPECT_EQ(ref, onLeaf);
    ref = nullptr;
    TKExtension::EnsureComponentInChildren(mid, ref);
    EXPECT_EQ(ref, onLeaf);
    ref = nullptr;
    TKExtension::EnsureComponentInParent(mid, ref);
    EXPECT_EQ(ref, onRoot);
    ref = nullptr;
    // This object has no marker on itself, so the result must come from the wider search of the
    // scene.
    TKExtension::EnsureAndFindComponent(elsewhere, ref, true);
    EXPECT_EQ(ref, onRoot);
    // A search below mid would give onLeaf; keeping onRoot proves that a reference already set is
    // not overwritten.
    TKExtension::EnsureComponentInChildren(mid, ref);  // already set: kept
    EXPECT_EQ(ref, onRoot);
}

TEST(TKExtensionTest, ClearChildrenDestroysThemAtTheEndOfTheFrame) {
    engine::EngineLoop loop;
    engine::GameObject* parent = engine::GameObject::Create("parent");
    for (int i = 0; i < 3; ++i) engine::GameObject::Create("child", &parent->transform());
    // Taken before the clearing, so that the child's end can be observed without touching a dead
    // pointer.
    engine::Ref<engine::GameObject> first = &parent->transform().GetChild(0)->gameObject();
    // This only requests destruction: the children remain valid objects until the step ends, and
    // the parent itself is not marked.
    TKExtension::ClearChildren(parent->transform());
    EXPECT_TRUE(first);
    EXPECT_TRUE(first->destroyRequested());
    loop.Step(0.1f);
    EXPECT_FALSE(first);
    EXPECT_EQ(parent->transform().childCount(), 0);
    EXPECT_FALSE(parent->destroyRequested());
}

// --- LogUtils ----------------------------------------------------------------------------------------

TEST(LogUtilsTest, WritesItemAndGettersAndHandsTheItemBack) {
    LogCapture capture;
    std::vector<int> list{4, 5};
    // Index 0 stands for the item and the getters count from 1, so this format leaves out the list
    // itself and uses only the three getters.
    auto& same = LogUtils::Log(
        list, "size {1}, first {2}, flag {3}", [](const auto& l) { return l.size(); },
        [](const auto& l) { return l.front(); }, [](const auto&) { return true; });
    EXPECT_EQ(&same, &list);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].level, LogLevel::Info);
    // A bool is written with a capital letter, True.
    EXPECT_EQ(capture.lines()[0].text, "size 2, first 4, flag True");
    // Exact equality is justified here, as doubling a float only changes its exponent. The item
    // must come back unrounded, whatever its text looks like.
    EXPECT_EQ(LogUtils::Log(0.1f, "ymax: {0}") * 2, 0.2f);  // sits inside an expression
    // The float is written in its short form, not as the longer decimal expansion of its stored
    // value.
    EXPECT_EQ(capture.lines()[1].text, "ymax: 0.1");
}

TEST(LogUtilsTest, SwallowsAndLogsItsOwnFailures) {
    LogCapture capture;
    // The getter's exception does not reach the caller: the item is returned as usual, and an
    // error line takes the place of the message.
    const int got = LogUtils::Log(7, "{0} {1}", [](int) -> int { throw std::runtime_error("getter broke"); });
    EXPECT_EQ(got, 7);
    EXPECT_EQ(capture.Count(LogLevel::Error, "getter broke"), 1);
    // Only index 0 exists without getters, so the format itself fails; this too is logged and the
    // item still handed back.
    EXPECT_EQ(LogUtils::Log(std::string("x"), "{1}"), "x");  // index without argument
    EXPECT_EQ(capture.Count(LogLevel::Error, "index 1"), 1);
    EXPECT_EQ(capture.Count(LogLevel::Info), 0);
}

TEST(LogUtilsTest, CompositeFormatting) {
    using LogUtils::FormatArg;
    struct Case {
        const char* format;
        std::vector<FormatArg> args;
        const char* out;
    };
    // A width of 4 aligns right and -4 aligns left. D3 pads the digits and not the sign, so -7
    // becomes -007. 1.005 gives 1.00 because the stored double lies just below it. Doubled braces
    // stand for one literal brace.
    const Case cases[] = {
        {"JUBLY LEVEL END: {0}", {std::string("0 uk")}, "JUBLY LEVEL END: 0 uk"},
        {"{1}{0}{1}", {int64_t{1}, std::string("-")}, "-1-"},
        {"[{0,4}][{0,-4}]", {int64_t{7}}, "[   7][7   ]"},
        {"{0:F2} {1:D3} {2:X}", {1.005, int64_t{-7}, uint64_t{255}}, "1.00 -007 FF"},
        {"{{{0}}}", {2.5f}, "{2.5}"},
        {"{0} {1}", {0.1f, 0.1}, "0.1 0.1"},
    };
    for (const Case& c : cases) EXPECT_EQ(LogUtils::Format(c.format, c.args), c.out) << c.format;
    // The one argument is valid, so each failure comes from the format: a brace without its
    // partner, an index that is no number, an unknown specifier or a missing width.
    for (const char* bad : {"{", "}", "{x}", "{0", "{0:Q}", "{0,}"})
        EXPECT_THROW(LogUtils::Format(bad, {int64_t{1}}), std::invalid_argument) << bad;
    // Numeric specifiers refuse text instead of ignoring the specifier. Format throws here,
    // whereas Log turns such failures into an error line.
    EXPECT_THROW(LogUtils::Format("{0:F2}", {std::string("t")}), std::invalid_argument);
}

TEST(LogUtilsTest, EngineObjectsReadAsTheirName) {
    engine::EngineLoop loop;
    engine::GameObject* o = engine::GameObject::Create("Hero");
    LogCapture capture;
    // The item is a pointer, but it is written as the object's name and not as an address; the
    // getter's vector is written as its three components in brackets.
    LogUtils::Log(o, "{0} at {1}", [](engine::GameObject* g) { return g->transform().position(); });
    EXPECT_EQ(capture.lines().at(0).text, "Hero at (0, 0, 0)");
}

}  // namespace
}  // namespace game
