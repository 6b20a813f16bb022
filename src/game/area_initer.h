#pragma once
// Starting the people of a map area: the population grid over its ground, the player's camera over it,
// and a clean slate (last run's people killed, its bubbles gone) before the founders start their lives.

#include <cstdint>
#include <vector>

namespace engine {
class Renderer;
}

namespace game {

class Human;

/// The area start-up's shared step, called by the current MapArea once the features are known.
class AreaIniter {
public:
    /// [Units: wu] Margins of the camera's boundaries around the ground's box, in the map's x and z.
    static constexpr float kCameraMarginX = 35;
    static constexpr float kCameraMarginBelow = 80;  // towards -z
    static constexpr float kCameraMarginAbove = 30;
    /// [Units: wu] The rig is placed this far in +z of the founders' centre.
    static constexpr float kRigOffsetZ = 20;
    static constexpr float kStartZoom = 100;

    /// Sets the grid offset from the lower corner of `boundsSource`'s world box; unless `newCamera`, sets
    /// the scene's touch camera controller over the area (boundaries, rig at the founders, zoom); kills the
    /// people still active (but the founders), destroys the tap bubbles, and starts the founders in order.
    /// Throws std::invalid_argument without a ground, or without founders while the camera is to be set, and
    /// std::runtime_error when the camera controller or its rig is missing.
    static void Init(engine::Renderer* boundsSource, const std::vector<Human*>& firstHumans, bool newCamera);

    /// A corner coordinate rounded away from zero to a multiple of 10 (the grid's cell size): -23 gives
    /// -30, 47 gives 50, 0 stays 0.
    static int32_t GridOffset(float coordinate);
};

}  // namespace game
