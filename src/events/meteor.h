#pragma once
// A meteor: falls 400 units onto its spot over `flyDuration` seconds of game time (so it hangs in the air
// while the game is paused), then each person within `radius` of the impact dies with `killChance`; the
// explosion is detached to play on and the meteor goes 3 s later.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

/// The falling-rock hazard (see above).
class Meteor : public engine::Component {
public:
    static constexpr float kFallHeight = 400;
    /// [Units: s, game time] From the impact until the meteor and its explosion go.
    static constexpr float kAfterImpact = 3;

    engine::Ref<engine::GameObject> visualPivot;
    engine::Ref<engine::GameObject> visual;
    /// Shown at the impact; it outlives the meteor and is destroyed after it plays.
    engine::Ref<engine::GameObject> explosion;
    float flyDuration = 3;
    float radius = 8;
    float killChance = 0.6f;

    bool landed() const { return landed_; }
    const char* TypeName() const override { return "Meteor"; }

protected:
    void Start() override;

private:
    void Hit();
    bool landed_ = false;
};

}  // namespace game
