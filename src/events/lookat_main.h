#pragma once
// Makes a world-space label or picture face the player: whenever it is enabled it points its object's
// look-at constraint at the main camera, with the camera as the world-up object, and switches it on.

#include "engine/core/component.h"

namespace game {

/// Aims the look-at constraint on its object at the main camera each time it is enabled.
class LookatMain : public engine::Component {
protected:
    void OnEnable() override;
};

}  // namespace game
