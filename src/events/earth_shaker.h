#pragma once
// Shakes the view while its object exists: in random pulses it shakes the main camera's parent (the
// rig's "CameraShake", resting at the origin), which moves the view on top of whatever shot shows. A new
// shake from any shaker cuts off the previous one; when the last shaker goes, the camera is put back at
// rest.

#include "engine/core/component.h"
#include "engine/tween/tween_handle.h"
#include "framework/utils/gaussian_random.h"
#include "framework/utils/interval.h"

namespace game {

/// The camera-shake part of a hazard (see above).
class EarthShaker : public engine::Component {
public:
    /// [Units: s] between shakes, shake strength [Units: wu], [Units: s] shake duration.
    Interval interval{1.5f, 4};
    Interval strength{0.6f, 1.6f};
    Interval pulse{0.6f, 1.5f};

    float cooldown() const { return cooldown_; }
    const char* TypeName() const override { return "EarthShaker"; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    float cooldown_ = 0;
    GaussianRandom gauss_{0, 1};
    static inline engine::tween::TweenHandle prevShake_;
    static inline int live_ = 0;
    bool counted_ = false;
};

}  // namespace game
