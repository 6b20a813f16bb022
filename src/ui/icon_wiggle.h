#pragma once
// An icon that catches the eye: while its picture shows, it wiggles (a turn and a swell) once every 11 to
// 21 seconds of game time.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/tween_handle.h"

namespace engine {
class UIImage;
}

namespace game {

/// Periodic wiggle of the picture on the same object.
class IconWiggle : public engine::Component {
public:
    static constexpr float kMinPause = 10.0f;
    static constexpr float kPauseSpread = 10.0f;
    static constexpr float kTurnDegrees = 45.0f;

    /// The running wiggle sequence (inert when none).
    const engine::tween::SequenceHandle& wiggle() const { return wiggle_; }

protected:
    void Start() override;
    void Update() override;

private:
    engine::tween::SequenceHandle wiggle_;
    engine::Ref<engine::UIImage> image_;
};

}  // namespace game
