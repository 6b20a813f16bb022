/*
 * Handle is a single switch that sends each SDL event to one of three places: Input receives
 * pointer, touch, wheel and key events, the loop receives focus and pause changes, and Screen
 * receives new sizes. The caller passes in who owns the pointer and keyboard at that moment, and
 * those flags hold back only the events that begin something. The members remember the last
 * reported focus and minimise state, so a repeated window event causes no second notification. A
 * close request only sets a flag that stays set; the owner has to poll it.
 */
#include "engine_backend/platform/sdl_event_translator.h"

#include <SDL_mouse.h>

#include <algorithm>
#include <optional>

#include "engine/core/engine_loop.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"

namespace engine {
namespace {

/// SDL's button numbers (1 left, 2 middle, 3 right, 4 and 5 the side buttons) as the engine's (0 left,
/// 1 right, 2 middle, 3, 4); -1 for any other.
int EngineButton(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        case SDL_BUTTON_X2: return 4;
        default: return -1;
    }
}

}  // namespace

void SdlEventTranslator::Handle(const SDL_Event& event, bool uiHasPointer, bool uiHasKeys) {
    switch (event.type) {
        case SDL_QUIT: quitRequested_ = true; break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int button = EngineButton(event.button.button);
            // Buttons EngineButton does not know end here, so Input is never given a negative
            // index.
            if (button < 0) break;
            const Vec2 at{static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
            if (event.type == SDL_MOUSEBUTTONUP)
                Input::Inject(InputEvent::PointerUp(at, button));
            else if (!uiHasPointer)
                Input::Inject(InputEvent::PointerDown(at, button));
            break;
        }
        case SDL_MOUSEMOTION:
            // Moves ignore uiHasPointer, so the pointer position stays current even over an ImGui
            // window.
            Input::Inject(
                InputEvent::PointerMove({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}));
            break;
        case SDL_MOUSEWHEEL: {
            if (uiHasPointer) break;
            // With flipped (natural) scrolling SDL reports the opposite sign; -1 undoes it, so a
            // preciseY of -2 arrives as 2.
            const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            Input::Inject(InputEvent::Wheel({event.wheel.preciseX * flip, event.wheel.preciseY * flip}));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Fingers arrive normalised to the window; SDL also sends them as left-button mouse events,
            // which is how a tap reaches the interface.
            const Vec2 at{event.tfinger.x * static_cast<float>(Screen::width()),
                          event.tfinger.y * static_cast<float>(Screen::height())};
            // SDL's finger id is a signed 64-bit number. The mask keeps the low 31 bits, so the
            // int is never negative: an id of -1 becomes 2147483647.
            const int finger = static_cast<int>(event.tfinger.fingerId & 0x7fffffff);
            if (event.type == SDL_FINGERDOWN) {
                if (!uiHasPointer) Input::Inject(InputEvent::TouchDown(finger, at));
            } else if (event.type == SDL_FINGERUP) {
                Input::Inject(InputEvent::TouchUp(finger, at));
            } else {
                Input::Inject(InputEvent::TouchMove(finger, at));
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key sends repeated key-downs; dropping them leaves one KeyDown per press.
            if (event.key.repeat) break;
            const std::optional<Key> key = KeyFromCode(event.key.keysym.sym);
            if (!key) break;
            if (event.type == SDL_KEYUP)
                Input::Inject(InputEvent::KeyUp(*key));
            else if (!uiHasKeys)
                Input::Inject(InputEvent::KeyDown(*key));
            break;
        }
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_FOCUS_LOST: {
                    const bool focused = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                    if (focused != focused_) {
                        focused_ = focused;
                        loop_.NotifyFocus(focused);
                    }
                    break;
                }
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (!minimized_) {
                        minimized_ = true;
                        loop_.NotifyPause(true);
                    }
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    // Either event can end a minimise. Maximising a window that was not minimised
                    // finds the flag clear and sends nothing.
                    if (minimized_) {
                        minimized_ = false;
                        loop_.NotifyPause(false);
                    }
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // data1 and data2 are the new width and height; the floor of 1 keeps a
                    // collapsed window from giving Screen a zero size.
                    Screen::SetSize(std::max(1, static_cast<int>(event.window.data1)),
                                    std::max(1, static_cast<int>(event.window.data2)));
                    break;
                default: break;
            }
            break;
        default: break;
    }
}

}  // namespace engine
