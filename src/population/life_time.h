#pragma once
// Objects that live for a while after they start, then shrink away and are destroyed.

#include "engine/core/component.h"

namespace game {

/// Waits `lifetime` seconds of game time from its Start, shrinks its object to nothing in 1 s and
/// destroys it.
class LifeTime : public engine::Component {
public:
    static constexpr float kShrinkSeconds = 1.0f;

    /// [Units: s, game time] Editor-set; negative counts as 0.
    float lifetime = 0;

    const char* TypeName() const override { return "LifeTime"; }

protected:
    void Start() override;
};

}  // namespace game
