#pragma once
// The player's accessibility choices that the engine applies itself, process-wide: reduced motion (punches
// and shakes stand still, bouncing and overshooting eases run as plain ones, wherever a tween is made) and
// the colour-blind-safe figure colours. The game's settings set them from saved values; any layer may read
// them, e.g. to leave out a motion it makes without tweens.

namespace engine {

/// Process-wide accessibility flags (a context part; tests reset them with Context::ResetForTests).
class Accessibility {
public:
    static bool reducedMotion();
    static void SetReducedMotion(bool on);
    static bool colorBlindSafe();
    static void SetColorBlindSafe(bool on);
};

}  // namespace engine
