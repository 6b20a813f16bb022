/*
 * Converts between sparse SDL key codes, a dense index for bitsets and tables, and readable names.
 * KeyIndex alone decides which codes are known; KeyFromCode and KeyName both rely on it. The
 * layout constants, the order of kNames and the branches of KeyIndex must change together, as the
 * static assertion checks only the total.
 */
#include "engine/input/key.h"

namespace engine {
namespace {

// First codes of three consecutive runs in Key, as integers so that KeyIndex can subtract them.
constexpr int32_t kF1 = static_cast<int32_t>(Key::F1);
constexpr int32_t kRight = static_cast<int32_t>(Key::Right);
constexpr int32_t kLeftCtrl = static_cast<int32_t>(Key::LeftCtrl);

// Dense layout: the five named control keys, digits, letters, Delete, F-keys, arrows, modifiers, back-quote.
constexpr int kDigits = 5, kLetters = kDigits + 10, kDelete = kLetters + 26, kFKeys = kDelete + 1,
              kArrows = kFKeys + 12, kModifiers = kArrows + 4;

// clang-format off
const char* const kNames[kKeyCount] = {
    "Backspace", "Tab", "Return", "Escape", "Space",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Delete",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Right", "Left", "Down", "Up",
    "LeftCtrl", "LeftShift", "LeftAlt", "LeftGui", "RightCtrl", "RightShift", "RightAlt",
    "BackQuote",
};
// clang-format on
static_assert(kModifiers + 7 + 1 == kKeyCount, "the dense key layout must cover Key exactly");

}  // namespace

int KeyIndex(Key key) {
    const int32_t c = static_cast<int32_t>(key);
    switch (c) {
        case 8:
            return 0;
        case 9:
            return 1;
        case 13:
            return 2;
        case 27:
            return 3;
        case 32:
            return 4;
        case 127:
            return kDelete;
        case '`':
            return kModifiers + 7;  // added after the modifiers, so the older indices stay
        default:
            break;
    }
    // Each run maps by its offset from the first code: 'c' is 2 past 'a', so it gets kLetters + 2
    // = 17, where kNames holds "C".
    if (c >= '0' && c <= '9') return kDigits + (c - '0');
    if (c >= 'a' && c <= 'z') return kLetters + (c - 'a');
    if (c >= kF1 && c < kF1 + 12) return kFKeys + (c - kF1);
    if (c >= kRight && c < kRight + 4) return kArrows + (c - kRight);
    if (c >= kLeftCtrl && c < kLeftCtrl + 7) return kModifiers + (c - kLeftCtrl);
    return -1;
}

std::optional<Key> KeyFromCode(int32_t code) {
    // Key has a fixed underlying type, so casting an unknown code is well defined and can be
    // tested afterwards.
    Key key = static_cast<Key>(code);
    if (KeyIndex(key) < 0) return std::nullopt;
    return key;
}

const char* KeyName(Key key) {
    // An unknown key has index -1, which must not reach the table.
    int i = KeyIndex(key);
    return i < 0 ? "?" : kNames[i];
}

}  // namespace engine
