/*
 * Takes the service from the container and inverts the service's own state on a click, so the
 * button keeps no flag of its own.
 */
#include "framework/haptic_toggle_button.h"

#include <stdexcept>

#include "engine/inject/container.h"

namespace game {

void HapticToggleButton::Inject(engine::Container& container) { Construct(container.Resolve<HapticService>()); }

void HapticToggleButton::Construct(HapticService& haptic) {
    hapticService_ = &haptic;
    // Writes the state just read back unchanged; the call is there to make the cross match it.
    SetHaptics(haptic.HapticActive());
}

void HapticToggleButton::ToggleHaptics() {
    if (!hapticService_) throw std::logic_error("HapticToggleButton clicked before Construct");
    SetHaptics(!hapticService_->HapticActive());
}

void HapticToggleButton::SetHaptics(bool enabled) {
    if (!hapticService_) throw std::logic_error("HapticToggleButton used before Construct");
    hapticService_->SetHapticsActive(enabled);
    if (cross) cross->SetActive(!enabled);
}

}  // namespace game
