#pragma once
// The player's haptics switch: a button whose click (bound in the scene) flips the service, with a cross
// picture shown while haptics are off. The choice lasts for the run only.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "framework/haptic_service.h"

namespace game {

/// Toggles HapticService on click and shows `cross` while haptics are off.
class HapticToggleButton : public engine::Component {
public:
    /// The picture shown while haptics are off (an editor field).
    engine::Ref<engine::GameObject> cross;

    void Inject(engine::Container& container) override;
    /// Keeps the service and shows its current state.
    void Construct(HapticService& haptic);
    /// The button's click: flips the service.
    void ToggleHaptics();
    void SetHaptics(bool enabled);

private:
    HapticService* hapticService_ = nullptr;
};

}  // namespace game
