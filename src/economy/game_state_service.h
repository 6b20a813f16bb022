#pragma once
// The one state machine every part of the game watches. Subscribers receive the current state at once
// and then every SetState, also when the value repeats: a second Reload is a new reload of the area.

#include "economy/debug_service.h"
#include "economy/game_state.h"
#include "engine/reactive/reactive_value.h"

namespace game {

/// Holds the current GameState (initially Reload) and logs every state it delivers.
class GameStateService {
public:
    /// Reload on Reset, NextLevel and PreviousLevel from `debugService`; the subscriptions end with
    /// this service.
    explicit GameStateService(DebugService& debugService);
    ~GameStateService();
    GameStateService(const GameStateService&) = delete;
    GameStateService& operator=(const GameStateService&) = delete;

    /// The observable state; change it only through SetState.
    engine::IReadOnlyReactiveValue<GameState>& state() { return state_; }
    GameState current() const { return state_.Value(); }
    /// Assigns and notifies every subscriber, even when `value` equals the current state.
    void SetState(GameState value) { state_.SetValue(value); }

private:
    engine::ReactiveValue<GameState> state_{GameState::Reload};
    engine::DisposablePtr logger_, resetReload_, levelReload_;
};

}  // namespace game
