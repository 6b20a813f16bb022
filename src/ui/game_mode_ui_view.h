#pragma once
// A panel shown while the game is in one state and hidden in all others (the HUD in Game, the win screen
// in Win). It grows to full size and shrinks away on real time, so it also animates while the game is
// paused; a hidden panel's object is inactive.

#include "economy/game_state.h"
#include "engine/core/component.h"
#include "engine/tween/tween_handle.h"

namespace game {

class GameStateService;

/// Base of the state-bound panels: Show in its state, Hide otherwise (repeated states are ignored).
class GameModeUIView : public engine::Component {
public:
    /// Length of the show and hide animations, real seconds.
    static constexpr float kAnimationSeconds = 0.3f;

    /// Called by the subclass's own Construct: shows the panel `delay` real seconds after the state
    /// becomes `gameState`, hides it in every other state. The subscription delivers the current state at
    /// once, so a panel hides itself at start-up; it ends when the panel's object is destroyed.
    void Construct(GameStateService& gameStateService, GameState gameState, float delay);

    /// Activates the panel and grows it to scale 1 after the delay (stopping a running hide).
    virtual void Show();
    /// Shrinks the panel to 0 and deactivates it at the end; nothing when it is inactive already.
    virtual void Hide();

    float delay() const { return delay_; }
    /// The show or hide animation in progress (inert when none).
    const engine::tween::TweenHandle& tween() const { return tween_; }

private:
    float delay_ = 0;
    engine::tween::TweenHandle tween_;
};

}  // namespace game
