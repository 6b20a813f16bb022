#pragma once
// Per-frame input state. The shell (SDL, or the headless runner) and the autoplay bot feed raw events in
// with Input::Inject at any time; at the start of the next frame (the loop's input phase) the queue is
// applied in order, so everything injected since the previous frame shows up in that frame, and only
// from then on. "Down" and "up" flags last for exactly that one frame. After the state is updated, the
// pointer listeners (the UI layer's dispatch) receive the frame's pointer events in order.
// Positions are window pixels from the top-left corner, y down. A new EngineLoop starts from a clean
// state with no listeners.

#include <functional>

#include "engine/core/math.h"
#include "engine/input/input_event.h"
#include "engine/input/key.h"

namespace engine {

/// A finger on a touch screen, as seen in this frame.
struct Touch {
    /// Where in its life the finger is this frame.
    enum class Phase : uint8_t { Began, Moved, Stationary, Ended };
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;  // movement this frame
    Phase phase = Phase::Began;
};

/// The input state of the current frame (static: there is one keyboard, pointer and screen).
class Input {
public:
    static constexpr int kMouseButtons = 5;
    static constexpr int kMaxTouches = 10;
    /// Receives each pointer event (down, up, move) of the frame, after the state is updated.
    using PointerListener = std::function<void(const InputEvent&)>;

    /// Queues an event for the next frame. Throws std::invalid_argument for a button outside
    /// [0, kMouseButtons) or a key value that names no Key, std::logic_error without a running loop.
    static void Inject(const InputEvent& event);

    /// The button went down this frame / is held / went up this frame (0 left, 1 right, 2 middle).
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    /// Pointer position after this frame's events; it stays where the last event left it.
    static Vec2 mousePosition();
    /// Pointer movement during this frame.
    static Vec2 mouseDelta();
    /// Wheel movement during this frame (y > 0: scrolled up, away from the user).
    static Vec2 mouseScrollDelta();

    /// Fingers down this frame, including those lifted this frame (phase Ended).
    static int touchCount();
    /// Finger `index` in [0, touchCount()); throws std::out_of_range otherwise.
    static Touch GetTouch(int index);

    /// The key went down this frame / is held / went up this frame.
    static bool GetKeyDown(Key key);
    static bool GetKey(Key key);
    static bool GetKeyUp(Key key);
    /// Some key went down this frame.
    static bool anyKeyDown();

    /// Adds a listener (called in the input phase, guarded); returns an id for RemovePointerListener.
    /// Throws std::logic_error without a running loop.
    static int AddPointerListener(PointerListener listener);
    static void RemovePointerListener(int id);
};

}  // namespace engine
