// SDL events as the engine sees them: hand-made SDL_Event values, no display needed.

#include "engine_backend/platform/sdl_event_translator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/engine_loop.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"

namespace engine {
namespace {

// Feeds hand-built SDL events to SdlEventTranslator::Handle and checks what reaches Input, Screen
// and the loop's listeners. The helpers start from a zeroed event, so a field a test leaves out is
// 0 rather than garbage. Input state is read after Frame() has stepped the loop, whereas focus,
// pause, screen size and the quit request are checked straight after Handle.
SDL_Event Blank(uint32_t type) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    return e;
}

SDL_Event Button(uint32_t type, uint8_t button, int x, int y) {
    SDL_Event e = Blank(type);
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event KeyEvent(uint32_t type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e = Blank(type);
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// For a size change data1 is the new width and data2 the new height; the other window events here
// leave both at 0.
SDL_Event Window(uint8_t what, int data1 = 0, int data2 = 0) {
    SDL_Event e = Blank(SDL_WINDOWEVENT);
    e.window.event = what;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

class SdlEventTranslatorTest : public ::testing::Test {
protected:
    SdlEventTranslatorTest() { Context::ResetForTests(); }
    ~SdlEventTranslatorTest() override { Context::ResetForTests(); }
    void Frame() { loop.Step(1.0f / 60.0f); }

    EngineLoop loop;
    // Takes the loop in its constructor, so it has to be declared after it: members are built in
    // declaration order.
    SdlEventTranslator events{loop};
};

// SDL numbers the middle button 2 and the right one 3, while the engine has right as 1 and middle
// as 2. Subtracting one would swap them, so the mapping is checked button by button.
TEST_F(SdlEventTranslatorTest, MouseButtonsAndPosition) {
    struct Case {
        uint8_t sdl;
        int engine;
    };
    const Case cases[] = {{SDL_BUTTON_LEFT, 0},
                          {SDL_BUTTON_RIGHT, 1},
                          {SDL_BUTTON_MIDDLE, 2},
                          {SDL_BUTTON_X1, 3},
                          {SDL_BUTTON_X2, 4}};
    for (const Case& c : cases) {
        events.Handle(Button(SDL_MOUSEBUTTONDOWN, c.sdl, 100, 200));
        Frame();
        EXPECT_TRUE(Input::GetMouseButtonDown(c.engine)) << int(c.sdl);
        EXPECT_EQ(Input::mousePosition(), (Vec2{100, 200}));
        events.Handle(Button(SDL_MOUSEBUTTONUP, c.sdl, 100, 200));
        Frame();
        EXPECT_TRUE(Input::GetMouseButtonUp(c.engine)) << int(c.sdl);
    }
    SDL_Event move = Blank(SDL_MOUSEMOTION);
    move.motion.x = 7;
    move.motion.y = 9;
    events.Handle(move);
    events.Handle(Button(SDL_MOUSEBUTTONDOWN, 9, 1, 1));  // a button the engine has no number for
    Frame();
    // The unknown button's event carried position (1, 1). The mouse staying at (7, 9) shows that
    // the whole event is dropped, not just its button.
    EXPECT_EQ(Input::mousePosition(), (Vec2{7, 9}));
}

// Both trailing flags of Handle are true when ImGui claims the input. Presses, wheel and key downs
// are then withheld, but a withheld release would leave the game's button held down for good.
TEST_F(SdlEventTranslatorTest, ImGuiWindowsKeepPressesButNeverReleases) {
    events.Handle(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10));
    Frame();
    ASSERT_TRUE(Input::GetMouseButton(0));
    // The pointer is over the debug panel now: its release still ends the game's press.
    events.Handle(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 10), true, true);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    events.Handle(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10), true, true);
    SDL_Event wheel = Blank(SDL_MOUSEWHEEL);
    wheel.wheel.preciseY = 1;
    events.Handle(wheel, true, true);
    events.Handle(KeyEvent(SDL_KEYDOWN, SDLK_j), true, true);
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mouseScrollDelta().y, 0);
    EXPECT_FALSE(Input::GetKeyDown(Key::J));
}

TEST_F(SdlEventTranslatorTest, WheelKeysAndFingers) {
    SDL_Event wheel = Blank(SDL_MOUSEWHEEL);
    wheel.wheel.preciseY = 2;
    // With the flipped direction a preciseY of 2 has to arrive as -2.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;  // "natural" scrolling reports the other way round
    events.Handle(wheel);
    events.Handle(KeyEvent(SDL_KEYDOWN, SDLK_j));
    events.Handle(KeyEvent(SDL_KEYDOWN, SDLK_F13));  // not a key the game knows: ignored
    SDL_Event finger = Blank(SDL_FINGERDOWN);
    finger.tfinger.fingerId = 42;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    events.Handle(finger);
    Frame();
    EXPECT_EQ(Input::mouseScrollDelta().y, -2);
    EXPECT_TRUE(Input::GetKeyDown(Key::J));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 42);
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{270, 240}));  // normalised to the 540 x 960 window

    events.Handle(KeyEvent(SDL_KEYDOWN, SDLK_j, true));  // auto-repeat is not a new press
    finger.type = SDL_FINGERMOTION;
    // The event is reused, so finger id 42 and y 0.25 stay as they were. Only x changes, to 1 *
    // 540 = 540.
    finger.tfinger.x = 1;
    events.Handle(finger);
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(Key::J));
    // The repeat must not count as a new press, yet the key is still held from the first one.
    EXPECT_TRUE(Input::GetKey(Key::J));
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{540, 240}));
    events.Handle(KeyEvent(SDL_KEYUP, SDLK_j));
    finger.type = SDL_FINGERUP;
    events.Handle(finger);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(Key::J));
    // An ended touch can still be read in the frame in which it ends.
    EXPECT_EQ(Input::GetTouch(0).phase, Touch::Phase::Ended);
}

// Seven events give only two notices of each kind, because a notice is sent only when the state
// really changes. The second FOCUS_LOST and the first RESTORED, for example, add nothing.
TEST_F(SdlEventTranslatorTest, WindowEventsBecomeNotificationsOncePerChange) {
    std::vector<bool> focus, pause;
    loop.AddFocusListener([&](bool f) { focus.push_back(f); });
    loop.AddPauseListener([&](bool p) { pause.push_back(p); });
    events.Handle(Window(SDL_WINDOWEVENT_FOCUS_GAINED));  // already focused at start
    events.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    events.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    events.Handle(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    events.Handle(Window(SDL_WINDOWEVENT_RESTORED));  // not minimised: nothing to resume
    events.Handle(Window(SDL_WINDOWEVENT_MINIMIZED));
    events.Handle(Window(SDL_WINDOWEVENT_RESTORED));
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));
    EXPECT_EQ(pause, (std::vector<bool>{true, false}));

    events.Handle(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 720, 1280));
    EXPECT_EQ(Screen::width(), 720);
    EXPECT_EQ(Screen::height(), 1280);
    events.Handle(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 0, 0));  // a collapsed window stays a valid screen
    // A width of 0 is raised to 1, so code dividing by the screen size does not divide by zero.
    EXPECT_EQ(Screen::width(), 1);

    EXPECT_FALSE(events.quitRequested());
    // The translator only records the wish to quit; the test reads it back from the flag.
    events.Handle(Blank(SDL_QUIT));
    EXPECT_TRUE(events.quitRequested());
}

}  // namespace
}  // namespace engine
