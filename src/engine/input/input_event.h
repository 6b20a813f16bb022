#pragma once
// One raw input event, as the shell translates it from SDL or the autoplay bot makes it.

#include <cstdint>

#include "engine/core/math.h"
#include "engine/input/key.h"

namespace engine {

/// A pointer, touch, wheel or key event. Positions are in window pixels from the top-left corner, y down
/// (SDL's convention). Buttons: 0 left, 1 right, 2 middle, 3 and 4 the side buttons.
struct InputEvent {
    /// What happened.
    enum class Type : uint8_t {
        PointerDown,
        PointerUp,
        PointerMove,
        Wheel,
        KeyDown,
        KeyUp,
        TouchDown,
        TouchUp,
        TouchMove
    };

    Type type = Type::PointerMove;
    Vec2 position;         // pointer and touch events
    Vec2 wheel;            // Wheel: x right, y away from the user (scrolling up)
    int button = 0;        // PointerDown / PointerUp
    int fingerId = 0;      // touch events: stable while the finger is down
    Key key = Key::Space;  // KeyDown / KeyUp

    static InputEvent PointerDown(Vec2 position, int button = 0) {
        return Pointer(Type::PointerDown, position, button);
    }
    static InputEvent PointerUp(Vec2 position, int button = 0) {
        return Pointer(Type::PointerUp, position, button);
    }
    static InputEvent PointerMove(Vec2 position) { return Pointer(Type::PointerMove, position, 0); }
    static InputEvent Wheel(Vec2 delta) {
        InputEvent e;
        e.type = Type::Wheel;
        e.wheel = delta;
        return e;
    }
    static InputEvent KeyDown(Key key) { return KeyEvent(Type::KeyDown, key); }
    static InputEvent KeyUp(Key key) { return KeyEvent(Type::KeyUp, key); }
    static InputEvent TouchDown(int fingerId, Vec2 position) {
        return Finger(Type::TouchDown, fingerId, position);
    }
    static InputEvent TouchUp(int fingerId, Vec2 position) {
        return Finger(Type::TouchUp, fingerId, position);
    }
    static InputEvent TouchMove(int fingerId, Vec2 position) {
        return Finger(Type::TouchMove, fingerId, position);
    }

private:
    static InputEvent Pointer(Type type, Vec2 position, int button) {
        InputEvent e;
        e.type = type;
        e.position = position;
        e.button = button;
        return e;
    }
    static InputEvent KeyEvent(Type type, Key key) {
        InputEvent e;
        e.type = type;
        e.key = key;
        return e;
    }
    static InputEvent Finger(Type type, int fingerId, Vec2 position) {
        InputEvent e;
        e.type = type;
        e.fingerId = fingerId;
        e.position = position;
        return e;
    }
};

}  // namespace engine
