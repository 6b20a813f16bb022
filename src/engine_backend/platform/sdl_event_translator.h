#pragma once
// SDL's events in the engine's terms, apart from the window so that the mapping is testable without a
// display: pointer, finger, wheel and key events go to engine::Input, focus and minimise to the loop's
// focus and pause notifications (once per change), size changes to engine::Screen, a close request to
// quitRequested().

#include <SDL_events.h>

namespace engine {

class EngineLoop;

/// Feeds one window's SDL events into the engine.
class SdlEventTranslator {
public:
    /// The app starts focused and not paused; SDL reports changes from there.
    explicit SdlEventTranslator(EngineLoop& loop) : loop_(loop) {}

    /// Handles one event. While ImGui's own windows want the pointer or the keyboard (`uiHasPointer`,
    /// `uiHasKeys`), presses, wheel turns and key-downs stay away from the game; releases always pass, so
    /// nothing stays held.
    void Handle(const SDL_Event& event, bool uiHasPointer = false, bool uiHasKeys = false);
    bool quitRequested() const { return quitRequested_; }

private:
    EngineLoop& loop_;
    bool focused_ = true;
    bool minimized_ = false;
    bool quitRequested_ = false;
};

}  // namespace engine
