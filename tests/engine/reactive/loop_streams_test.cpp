// Streams driven by the frame loop (timers, per-frame, application events) and subscriptions tied to objects.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/engine_loop.h"
#include "engine/core/log.h"
#include "engine/reactive/app_streams.h"
#include "engine/reactive/subject.h"
#include "engine/reactive/subscription.h"
#include "engine/reactive/timers.h"

namespace engine {
namespace {

/// Counts the values it sees from a subject while it lives.
class Listener : public Component {
public:
    // Borrowed from the test. It must be set before a value arrives, since the callback
    // dereferences it without a check.
    int* hits = nullptr;
    // The callback captures a bare this, so the subscription must not outlive the component. AddTo
    // ties the two together, and no handle is kept here.
    void Listen(Subject<int>& s) {
        AddTo(s.Subscribe([this](const int&) { ++*hits; }), *this);
    }
};

TEST(TimerTest, FiresOnceAfterItsGameTimeAndNotWhilePaused) {
    EngineLoop loop;
    int fired = 0, completed = 0;
    auto sub = Timer(1.0f).Subscribe([&](const Unit&) { ++fired; }, [&] { ++completed; });
    loop.Run(5, 0.1f);
    Time::SetTimeScale(0);
    loop.Run(20, 0.1f);  // two real seconds of pause count for nothing
    EXPECT_EQ(fired, 0);
    Time::SetTimeScale(1);
    loop.Run(4, 0.1f);
    EXPECT_EQ(fired, 0);
    loop.Step(0.1f);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(completed, 1);
    loop.Run(30, 0.1f);
    EXPECT_EQ(fired, 1);
}

// With the time scale at zero, five steps of 0.1 s still add up to the 0.5 s delay.
TEST(TimerTest, UnscaledTimerRunsWhilePaused) {
    EngineLoop loop;
    Time::SetTimeScale(0);
    int fired = 0;
    auto sub = UnscaledTimer(0.5f).Subscribe([&](const Unit&) { ++fired; });
    loop.Run(4, 0.1f);
    EXPECT_EQ(fired, 0);
    loop.Step(0.1f);
    EXPECT_EQ(fired, 1);
}

// All three timers fall due together, with the throwing one subscribed before the last. A total of
// 10 proves both that the cancelled timer added no 1 and that the exception did not keep the later
// timer from running.
TEST(TimerTest, DisposedTimerNeverFiresAndThrowingSubscriberIsLogged) {
    EngineLoop loop;
    LogCapture capture;
    int fired = 0;
    auto cancelled = Timer(0.2f).Subscribe([&](const Unit&) { ++fired; });
    auto thrower = Timer(0.2f).Subscribe([](const Unit&) { throw std::runtime_error("timer boom"); });
    auto after = Timer(0.2f).Subscribe([&](const Unit&) { fired += 10; });
    cancelled->Dispose();
    loop.Run(3, 0.1f);
    EXPECT_EQ(fired, 10);  // the throw ended its own callback only
    EXPECT_EQ(capture.Count(LogLevel::Error, "timer boom"), 1);
}

TEST(TimerTest, EveryUpdateEmitsOncePerFrameUntilDisposed) {
    EngineLoop loop;
    int frames = 0;
    auto sub = EveryUpdate().Subscribe([&](const Unit&) { ++frames; });
    loop.Run(3, 0.1f);
    sub->Dispose();
    loop.Run(3, 0.1f);
    EXPECT_EQ(frames, 3);
}

TEST(TimerTest, ANewLoopDropsTheOldLoopsTimersSilently) {
    int fired = 0;
    // Declared outside the block so that the handle outlives the loop it was made in.
    DisposablePtr sub;
    {
        EngineLoop loop;
        sub = Timer(1.0f).Subscribe([&](const Unit&) { ++fired; });
        loop.Run(2, 0.1f);
    }
    EngineLoop next;
    // Two seconds is more than the timer's whole delay, so a timer carried over into the new loop
    // would have fired here.
    next.Run(20, 0.1f);
    sub->Dispose();  // belongs to a loop that is gone: harmless
    EXPECT_EQ(fired, 0);
}

// A timer needs a living loop to count for it. Without one the caller gets a logic_error instead
// of a subscription that would never fire.
TEST(TimerTest, SubscribingWithoutALoopIsAClearError) {
    EXPECT_THROW(Timer(1).Subscribe([](const Unit&) {}), std::logic_error);
}

// The repeated pause counts once because of DistinctUntilChanged, and the focus loss goes unseen
// because its handle is disposed first. Quit is a one-time stream: the first notification delivers
// and completes it, so the second finds nothing to do.
TEST(AppStreamsTest, FocusPauseAndQuitComeFromTheLoop) {
    EngineLoop loop;
    std::vector<bool> focus, pause;
    int quits = 0, quitCompleted = 0;
    auto f = OnApplicationFocus().Subscribe([&](const bool& v) { focus.push_back(v); });
    auto p =
        OnApplicationPause().DistinctUntilChanged().Subscribe([&](const bool& v) { pause.push_back(v); });
    auto q = OnApplicationQuit().Subscribe([&](const Unit&) { ++quits; }, [&] { ++quitCompleted; });
    loop.NotifyFocus(true);
    loop.NotifyPause(true);
    loop.NotifyPause(true);
    f->Dispose();
    loop.NotifyFocus(false);
    loop.NotifyQuit();
    loop.NotifyQuit();
    EXPECT_EQ(focus, (std::vector<bool>{true}));
    EXPECT_EQ(pause, (std::vector<bool>{true}));
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(quitCompleted, 1);
}

TEST(AddToTest, SubscriptionEndsWhenTheObjectIsDestroyed) {
    EngineLoop loop;
    Subject<int> subject;
    int hits = 0;
    GameObject* o = GameObject::Create("listener");
    Listener* l = o->AddComponent<Listener>();
    l->hits = &hits;
    l->Listen(subject);
    subject.OnNext(1);
    Destroy(o);
    subject.OnNext(2);  // destroy is deferred: still listening until the end of the frame
    loop.Step(0.1f);
    subject.OnNext(3);
    EXPECT_EQ(hits, 2);
    // A count of zero shows that the subscription was taken out of the subject, not merely
    // silenced.
    EXPECT_EQ(subject.observerCount(), 0u);
}

TEST(AddToTest, ObjectThatNeverBecameActiveStillDisposes) {
    EngineLoop loop;
    Subject<int> subject;
    int hits = 0;
    GameObject* o = GameObject::Create("inactive");
    // Deactivated before the component is added, so the listener is never active in its life.
    // Disposal therefore cannot hang on the object having been active once.
    o->SetActive(false);
    Listener* l = o->AddComponent<Listener>();
    l->hits = &hits;
    l->Listen(subject);
    Destroy(o);
    loop.Step(0.1f);
    subject.OnNext(1);
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(subject.observerCount(), 0u);
}

TEST(AddToTest, SourceDyingFirstIsSafe) {
    EngineLoop loop;
    int hits = 0;
    GameObject* o = GameObject::Create("listener");
    Listener* l = o->AddComponent<Listener>();
    l->hits = &hits;
    {
        // The inner scope ends the subject while the listener still holds its subscription.
        // Destroying the object afterwards disposes a subscription whose source no longer exists.
        Subject<int> subject;
        l->Listen(subject);
        subject.OnNext(1);
    }
    Destroy(o);
    loop.Step(0.1f);
    EXPECT_EQ(hits, 1);
}

}  // namespace
}  // namespace engine
