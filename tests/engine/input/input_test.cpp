// Per-frame input: what a frame sees of the events injected before it, and the UI's pointer listeners.

#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine_loop.h"
#include "engine/core/log.h"

namespace engine {
namespace {

/// Records, in its Update, what the input state said that frame.
class Probe : public Component {
public:
    std::vector<std::string> frames;
    void Update() override {
        // Edges and held state are noted separately, so a release shows as "up" without "held".
        // Each word brings a trailing space, which is cut off at the end; an idle frame becomes
        // "-".
        std::string s;
        if (Input::GetMouseButtonDown(0)) s += "down ";
        if (Input::GetMouseButton(0)) s += "held ";
        if (Input::GetMouseButtonUp(0)) s += "up ";
        if (Input::GetKeyDown(Key::J)) s += "J-down ";
        if (Input::GetKey(Key::J)) s += "J ";
        if (Input::GetKeyUp(Key::J)) s += "J-up ";
        frames.push_back(s.empty() ? "-" : s.substr(0, s.size() - 1));
    }
};

class InputTest : public ::testing::Test {
protected:
    EngineLoop loop;
    // Members are made in the order of declaration, so the loop exists before the probe's object
    // is created.
    Probe* probe = GameObject::Create("probe")->AddComponent<Probe>();
};

TEST_F(InputTest, DownHeldUpOverFrames) {
    Input::Inject(InputEvent::PointerDown({10, 20}));
    Input::Inject(InputEvent::KeyDown(Key::J));
    loop.Step(0.1f);
    loop.Step(0.1f);
    Input::Inject(InputEvent::KeyDown(Key::J));  // key repeat: still held, not a new press
    loop.Step(0.1f);
    // In the frame of the release the button is no longer held, only "up"; the frame after that is
    // idle.
    Input::Inject(InputEvent::PointerUp({12, 22}));
    Input::Inject(InputEvent::KeyUp(Key::J));
    loop.Step(0.1f);
    loop.Step(0.1f);
    EXPECT_EQ(probe->frames,
              (std::vector<std::string>{"down held J-down J", "held J", "held J", "up J-up", "-"}));
    EXPECT_EQ(Input::mousePosition(), Vec2(12, 22));
}

TEST_F(InputTest, EventsInjectedDuringAFrameShowUpOnTheNextFrameOnly) {
    loop.Step(0.1f);
    // The bot clicks from inside a frame (an Update): nothing changes until the next frame.
    class Clicker : public Component {
    public:
        bool clicked = false;
        bool sawDownAtOnce = false;
        void Update() override {
            if (clicked) return;
            // Clicks once only; a click in each Update would put "down up" into the last frame
            // too.
            clicked = true;
            Input::Inject(InputEvent::PointerDown({5, 5}));
            Input::Inject(InputEvent::PointerUp({5, 5}));
            sawDownAtOnce = Input::GetMouseButtonDown(0);
        }
    };
    Clicker* clicker = GameObject::Create("bot")->AddComponent<Clicker>();
    loop.Step(0.1f);  // Clicker starts and clicks
    loop.Step(0.1f);
    loop.Step(0.1f);
    EXPECT_FALSE(clicker->sawDownAtOnce);
    // A press and release within one frame: both edges that frame, not held.
    EXPECT_EQ(probe->frames, (std::vector<std::string>{"-", "-", "down up", "-"}));
}

TEST_F(InputTest, PointerWheelAndTouches) {
    Input::Inject(InputEvent::PointerMove({100, 50}));
    Input::Inject(InputEvent::Wheel({0, 1}));
    // Wheel events within a frame add up: 1 + 2 = 3. With no new events the next frame reads 0.
    Input::Inject(InputEvent::Wheel({0, 2}));
    Input::Inject(InputEvent::TouchDown(3, {1, 1}));
    Input::Inject(InputEvent::TouchDown(4, {9, 9}));
    loop.Step(0.1f);
    EXPECT_EQ(Input::mousePosition(), Vec2(100, 50));
    // Measured from the starting position (0, 0).
    EXPECT_EQ(Input::mouseDelta(), Vec2(100, 50));
    EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, 3));
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, Touch::Phase::Began);

    // Finger 3 goes from (1, 1) to (4, 1), a delta of (3, 0). GetTouch takes a place in the list,
    // 0 or 1 here, and not the finger ids 3 and 4.
    Input::Inject(InputEvent::TouchMove(3, {4, 1}));
    Input::Inject(InputEvent::TouchUp(4, {9, 9}));
    loop.Step(0.1f);
    EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, 0));
    EXPECT_EQ(Input::mouseDelta(), Vec2(0, 0));
    ASSERT_EQ(Input::touchCount(), 2);  // the lifted finger is still counted in the frame it ends
    EXPECT_EQ(Input::GetTouch(0).phase, Touch::Phase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(3, 0));
    EXPECT_EQ(Input::GetTouch(1).phase, Touch::Phase::Ended);

    loop.Step(0.1f);
    // Finger 4 leaves the list one frame after its Ended phase, so index 1 is now out of range.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, Touch::Phase::Stationary);
    EXPECT_THROW(Input::GetTouch(1), std::out_of_range);
}

TEST_F(InputTest, PointerListenersGetTheFramesEventsAfterTheStateIsUpdated) {
    LogCapture capture;
    std::vector<std::string> got;
    int id = Input::AddPointerListener([&](const InputEvent& e) {
        got.push_back(std::string(e.type == InputEvent::Type::PointerDown ? "down" : "up") +
                      (Input::GetMouseButton(0) ? " held" : " free"));
    });
    // This listener throws on each call. The frame has two pointer events, so two errors are
    // logged, and the first listener still gets both events.
    Input::AddPointerListener([](const InputEvent&) { throw std::runtime_error("ui boom"); });
    Input::Inject(InputEvent::PointerDown({1, 1}));
    Input::Inject(InputEvent::KeyDown(Key::Space));  // not a pointer event
    Input::Inject(InputEvent::PointerUp({1, 1}));
    // Inject only queues; listeners are called from Step.
    EXPECT_TRUE(got.empty());
    loop.Step(0.1f);
    EXPECT_EQ(got, (std::vector<std::string>{"down free", "up free"}));  // state is the frame's final one
    EXPECT_EQ(capture.Count(LogLevel::Error, "ui boom"), 2);
    Input::RemovePointerListener(id);
    Input::Inject(InputEvent::PointerDown({1, 1}));
    loop.Step(0.1f);
    EXPECT_EQ(got.size(), 2u);
}

TEST(InputLoopTest, ANewLoopStartsClean) {
    // Declared outside the block because the listener refers to it and must not be left with a
    // dead variable if it survived the loop.
    int calls = 0;
    {
        EngineLoop loop;
        Input::AddPointerListener([&](const InputEvent&) { ++calls; });
        Input::Inject(InputEvent::PointerDown({1, 1}));
        loop.Step(0.1f);
        EXPECT_TRUE(Input::GetMouseButton(0));
        Input::Inject(InputEvent::PointerUp({1, 1}));  // left in the queue when the loop ends
    }
    // Input is reached through static calls, so without a reset the held button and the last
    // position would carry over from the old loop.
    EngineLoop next;
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(0, 0));
    Input::Inject(InputEvent::PointerDown({2, 2}));
    next.Step(0.1f);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // The single call is the first press. If the listener or the queued release had survived, the
    // count would be higher or the state wrong.
    EXPECT_EQ(calls, 1);  // the old loop's listener is gone
}

TEST_F(InputTest, BadEventsAreClearErrorsAndKeyCodesTranslate) {
    // Bad events throw in Inject itself, where the caller can be found, and not later during a
    // frame.
    EXPECT_THROW(Input::Inject(InputEvent::PointerDown({0, 0}, 7)), std::invalid_argument);
    EXPECT_THROW(Input::Inject(InputEvent::KeyDown(static_cast<Key>(0x12345))), std::invalid_argument);
    EXPECT_EQ(KeyFromCode('j'), Key::J);
    EXPECT_EQ(KeyFromCode(0x4000003E), Key::F5);
    EXPECT_EQ(KeyFromCode(0x40000052), Key::Up);
    EXPECT_EQ(KeyFromCode(0x400000E1), Key::LeftShift);
    // A code with no matching key gives an empty optional rather than an error.
    EXPECT_FALSE(KeyFromCode(0x40000100).has_value());
    EXPECT_STREQ(KeyName(Key::F12), "F12");
    EXPECT_STREQ(KeyName(Key::Alpha7), "7");
    EXPECT_STREQ(KeyName(Key::RightAlt), "RightAlt");
    // Asking about a button that does not exist just answers false, unlike injecting one, which
    // throws.
    EXPECT_FALSE(Input::GetMouseButton(-1));
}

}  // namespace
}  // namespace engine
