#pragma once
// Switches a virtual camera with the game state: the VirtualCamera on this object is enabled while the
// state is one of `gameStates` and disabled otherwise, so the camera brain picks the shot that belongs to
// the moment (the player's camera in play, a wide shot on a win). Repeated states change nothing.

#include <vector>

#include "economy/game_state.h"
#include "engine/core/component.h"

namespace game {

class GameStateService;

/// Enables the virtual camera on its object while the game is in one of the listed states.
class VCamGamestateActivator : public engine::Component {
public:
    /// The states that enable the camera (editor-set); an empty list keeps it disabled.
    std::vector<GameState> gameStates;

    void Inject(engine::Container& container) override;
    /// Subscribes to the state (delivered at once); the subscription ends with this object.
    void Construct(GameStateService& gameStateService);
};

}  // namespace game
