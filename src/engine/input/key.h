#pragma once
// The keyboard keys the game reads. The values are SDL's key codes, so the shell can translate an SDL
// key event with KeyFromCode(event.key.keysym.sym).

#include <cstdint>
#include <optional>

namespace engine {

/// A keyboard key (SDL key code values).
// clang-format off
enum class Key : int32_t {
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = '0', Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 'a', B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Delete = 127,
    F1 = 0x4000003A, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Right = 0x4000004F, Left, Down, Up,
    LeftCtrl = 0x400000E0, LeftShift, LeftAlt, LeftGui, RightCtrl, RightShift, RightAlt,
    BackQuote = '`',
};
// clang-format on

/// Number of keys in Key.
constexpr int kKeyCount = 5 + 10 + 26 + 1 + 12 + 4 + 7 + 1;

/// Dense index of a key in [0, kKeyCount), or -1 for a value that names no Key.
int KeyIndex(Key key);
/// The Key with this SDL key code, if the game knows it.
std::optional<Key> KeyFromCode(int32_t code);
/// Readable name ("A", "Space", "F5"), for log lines and debug panels.
const char* KeyName(Key key);

}  // namespace engine
