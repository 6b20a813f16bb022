#pragma once
// Sets the application's frame-rate cap when its scene starts.

#include <cstdint>

#include "engine/core/component.h"

namespace game {

/// Applies `frameRate` as the target frame rate on its first frame.
class FrameRateSetter : public engine::Component {
public:
    /// Editor field: frames per second (-1: no cap).
    int32_t frameRate = 60;

protected:
    void Start() override;
};

}  // namespace game
