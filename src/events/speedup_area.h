#pragma once
// The tap zone over the playfield that speeds the game up for a moment. An accepted tap (at most one every
// minWait seconds, only in play) gives a burst of 1 + speedup times the time scale for falloffTime seconds,
// full for its first two thirds and falling back to 1 over the last, with a haptic knock and a shockwave
// that stays up until the time scale is back below 1.01. A prompt fades in once the zone has been left
// alone for textDelay seconds, and pulses. Every time here is real time: a pause does not prolong a burst.
//
// The zone takes no press for itself: it reads the pointer, so that a tap on it still reaches the camera
// and the bubbles under it, and a press on a panel or button of the interface is not a tap on the zone.

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/tween_handle.h"
#include "framework/coroutine_builder.h"

namespace engine {
class Container;
class GameObject;
class UIText;
}  // namespace engine

namespace game {

class ActiveTimeHandle;
class GameStateService;
class HapticService;

/// The speed-up tap zone (see above).
class SpeedupArea : public engine::Component {
public:
    static constexpr float kShockwaveSeconds = 0.5f;
    /// The shockwave goes once the time scale is below this.
    static constexpr float kBackToNormal = 1.01f;

    // ---- Editor fields ----
    float falloffTime = 0.2f;  ///< [Units: real s] length of a burst
    float speedup = 0.3f;      ///< extra speed at the height of a burst
    float minWait = 10.0f;     ///< [Units: real s] least time between accepted taps
    float textDelay = 11.0f;   ///< [Units: real s] after the last tap before the prompt fades in
    engine::Ref<engine::UIText> prompt;
    engine::Ref<engine::GameObject> shockwave;

    /// Taps accepted in this run, over every zone (for the run report).
    static int64_t AcceptedTaps();

    void Inject(engine::Container& container) override;
    void Construct(GameStateService& gameStateService, HapticService& hapticService);
    /// A pointer went down on the zone at `screen` (window pixels): a burst if the rules allow one.
    void OnPointerDown(engine::Vec2 screen);

    /// Real time of the last accepted tap.
    float lastTap() const { return lastTap_; }

    const char* TypeName() const override { return "SpeedupArea"; }

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ShowShockwave(engine::Vec2 screen);
    void HideShockwave();

    GameStateService* gameState_ = nullptr;
    HapticService* haptics_ = nullptr;
    std::shared_ptr<ActiveTimeHandle> timeHandle_;
    float lastTap_ = 0;
    bool started_ = false;
    engine::Vec3 promptScale_{1, 1, 1};
    engine::tween::TweenHandle shockTween_;
    CoroutineHandlePtr shockWatch_;
};

}  // namespace game
