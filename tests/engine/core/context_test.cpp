
/*
 * Checks that Context makes one instance of each type it is asked for, keeps its address for good,
 * and on a reset calls ResetForTests on the parts that have one. The engine's own screen, clock
 * and random state must return to their start-up values by the same call. Parts outlive a single
 * test, so the tests compare with values read beforehand or reset first.
 */
#include <gtest/gtest.h>

#include "engine/core/context.h"
#include "engine/core/engine_loop.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/screen.h"

namespace engine {
namespace {

/// A part with a reset: counts how often it was put back.
struct ResettablePart {
    int value = 0;
    int resets = 0;
    void ResetForTests() {
        value = 0;
        ++resets;
    }
};

/// A part without a reset: a reset leaves it alone.
struct PlainPart {
    int value = 0;
};

TEST(ContextTest, APartIsMadeOnceAndKeptAcrossResets) {
    ResettablePart& first = Context::Get<ResettablePart>();
    EXPECT_EQ(&first, &Context::Get<ResettablePart>());
    Context::ResetForTests();
    EXPECT_EQ(&first, &Context::Get<ResettablePart>()) << "a reset puts the part back, it does not remake it";
}

TEST(ContextTest, AResetPutsBackPartsThatHaveAResetAndLeavesTheOthers) {
    ResettablePart& resettable = Context::Get<ResettablePart>();
    PlainPart& plain = Context::Get<PlainPart>();
    // The part may carry resets from an earlier test, so only the difference is checked.
    const int resetsBefore = resettable.resets;
    resettable.value = 7;
    plain.value = 7;
    Context::ResetForTests();
    EXPECT_EQ(resettable.value, 0);
    EXPECT_EQ(resettable.resets, resetsBefore + 1);
    EXPECT_EQ(plain.value, 7);
}

TEST(ContextTest, AResetRestoresTheScreenTheClocksAndTheSharedRandomSource) {
    // Drawn from a separate generator seeded with 1, so the shared source is not advanced; after
    // the reset its first draw must match.
    const float firstDraw = Random(1).Value();
    {
        EngineLoop loop;
        loop.Run(3, 0.1f);
        ASSERT_GT(Time::frameCount(), 0);
        Time::SetTimeScale(0.5f);
        Screen::SetSize(100, 200);
        Screen::SetSafeArea({0, 10, 100, 180});
        Random::InitState(99);
    }
    // The loop went out of scope above, so the reset runs with no scene alive.
    Context::ResetForTests();
    EXPECT_EQ(Screen::width(), Screen::kDefaultWidth);
    EXPECT_EQ(Screen::height(), Screen::kDefaultHeight);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, Screen::kDefaultWidth, Screen::kDefaultHeight));
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::time(), 0.0f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Random::value(), firstDraw) << "seeded as at start-up";
}

}  // namespace
}  // namespace engine
