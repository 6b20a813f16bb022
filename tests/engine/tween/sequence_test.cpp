// Sequences: where members land on the timeline, when callbacks run, and how building errors read.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine_loop.h"
#include "engine/tween/tweens.h"

namespace engine::tween {
namespace {

// Builds sequences from small members that log a named event with the game time, then compares the
// whole log, so one check covers both order and timing. Events are stamped with the clock of the
// frame that runs them, which is why the step size shows in the expected strings.
class SequenceTest : public ::testing::Test {
protected:
    /// Records "<what>@<game time>".
    std::function<void()> Note(const std::string& what) {
        // std::to_string prints six decimals, so four characters keep two of them for times below
        // ten seconds: 0.250000 becomes 0.25.
        return [this, what] { events.push_back(what + "@" + std::to_string(Time::time()).substr(0, 4)); };
    }
    TweenHandle Member(const std::string& name, float duration) {
        return DOFloat(0, 1, duration, [](float) {}).OnComplete(Note(name));
    }
    EngineLoop loop;
    std::vector<std::string> events;
};

TEST_F(SequenceTest, AppendJoinInsertIntervalAndCallbacksKeepTheirPlaces) {
    Sequence()
        .AppendCallback(Note("start"))   // at 0
        .Append(Member("a", 1))          // 0 .. 1
        .Join(Member("b", 0.5f))         // 0 .. 0.5
        .AppendInterval(0.5f)            // 1 .. 1.5
        .AppendCallback(Note("waited"))  // at 1.5
        .Append(Member("c", 1))          // 1.5 .. 2.5
        .Insert(0.25f, Member("d", 0.25f))
        .InsertCallback(2, Note("at2"))
        .OnComplete(Note("done"));
    // Twelve steps make 3 s, past the 2.5 s end. The callback placed at 0 logs 0.25 because the
    // first frame has already moved the clock that far.
    loop.Run(12, 0.25f);
    EXPECT_EQ(events, (std::vector<std::string>{"start@0.25", "b@0.50", "d@0.50", "a@1.00", "waited@1.50",
                                                "at2@2.00", "c@2.50", "done@2.50"}));
}

TEST_F(SequenceTest, MembersReadStartValuesWhenTheyBegin) {
    GameObject* coin = GameObject::Create("coin");
    Transform& t = coin->transform();
    Sequence()
        .Append(DOLocalMove(t, {4, 0, 0}, 0.5f))
        .Append(DOLocalMove(t, {4, 0, 8}, 0.5f).SetEase(Ease::Linear))
        .Join(DOScale(t, 0.5f, 0.5f));
    loop.Run(5, 0.1f);
    EXPECT_EQ(t.localPosition(), Vec3(4, 0, 0));
    // Three more steps are 0.3 s of the 0.5 s linear move, so z is 8 * 0.6 = 4.8. Had the second
    // move taken its start at creation, x would be 2.4 here instead of 4.
    loop.Run(3, 0.1f);
    EXPECT_NEAR(t.localPosition().x, 4.0f, 1e-5f);  // the second move began at (4, 0, 0)
    EXPECT_NEAR(t.localPosition().z, 4.8f, 1e-4f);
    loop.Run(2, 0.1f);
    EXPECT_EQ(t.localPosition(), Vec3(4, 0, 8));
    EXPECT_EQ(t.localScale(), Vec3(0.5f, 0.5f, 0.5f));
}

TEST_F(SequenceTest, RealTimeSequenceWithDelayRunsWhilePaused) {
    Time::SetTimeScale(0);
    Sequence().AppendInterval(0.5f).AppendCallback(Note("popped")).SetDelay(0.5f).SetUpdate(true);
    // The delay and the interval add up to 1 s of real time. Nine steps stop at 0.9 s and the
    // tenth fires the callback, stamped 0.00 because game time never moved.
    loop.Run(9, 0.1f);
    EXPECT_TRUE(events.empty());
    loop.Step(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"popped@0.00"}));
}

TEST_F(SequenceTest, KillCompleteRunsTheRemainingCallbacksInOrder) {
    SequenceHandle s = Sequence()
                           .Append(Member("a", 1))
                           .AppendCallback(Note("mid"))
                           .Append(Member("b", 1))
                           .OnComplete(Note("done"));
    loop.Run(2, 0.25f);
    // The clock does not advance during the kill, so everything still outstanding is logged at
    // 0.50.
    s.Kill(true);
    EXPECT_EQ(events, (std::vector<std::string>{"a@0.50", "mid@0.50", "b@0.50", "done@0.50"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, KillStopsEveryMember) {
    float v = 0;
    TweenHandle member = DOFloat(0, 1, 1, [&](float x) { v = x; });
    SequenceHandle s = Sequence().AppendInterval(0.2f).Append(member).OnComplete(Note("done"));
    loop.Run(5, 0.1f);
    s.Kill();
    float at = v;
    EXPECT_FALSE(member.IsActive());
    loop.Run(20, 0.1f);
    EXPECT_EQ(v, at);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(ActiveCount(), 0);
}

TEST_F(SequenceTest, LoopingSequenceReplaysItsCallbacks) {
    Sequence().AppendInterval(0.5f).AppendCallback(Note("tick")).SetLoops(3).OnComplete(Note("done"));
    // Passes end at 0.5, 1.0 and 1.5 s. Running on to 2 s shows that no fourth pass follows and
    // that completion is reported once, after the last.
    loop.Run(8, 0.25f);
    EXPECT_EQ(events, (std::vector<std::string>{"tick@0.50", "tick@1.00", "tick@1.50", "done@1.50"}));
}

TEST_F(SequenceTest, BuildingMistakesAreClearErrors) {
    TweenHandle begun = DOFloat(0, 1, 1, [](float) {});
    loop.Step(0.1f);
    EXPECT_THROW(Sequence().Append(begun), std::logic_error);
    TweenHandle member = DOFloat(0, 1, 1, [](float) {});
    SequenceHandle first = Sequence().Append(member);
    EXPECT_THROW(Sequence().Append(member), std::logic_error);  // already in a sequence
    EXPECT_THROW(member.SetDelay(1), std::logic_error);         // its place is fixed
    EXPECT_THROW(Sequence().Append(DOFloat(0, 1, 1, [](float) {}).SetLoops(-1)), std::logic_error);
    // The step sets the sequence playing, and from then on its timeline can no longer be extended.
    loop.Step(0.1f);
    EXPECT_THROW(first.AppendInterval(1), std::logic_error);  // already playing
    // std::invalid_argument derives from std::logic_error, so this check is narrower than the ones
    // above: a plain logic_error would fail it.
    EXPECT_THROW(Sequence().Insert(-1, DOFloat(0, 1, 1, [](float) {})), std::invalid_argument);
}

}  // namespace
}  // namespace engine::tween
