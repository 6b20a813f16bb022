#pragma once
// Vibration and the click sound for a whole interface at once: placed on a canvas or panel, it hooks every
// button under it, when the scene is injected, to a medium impact of the haptic service and the button
// sound. Buttons made under it later stay silent unless hooked by hand.

#include "engine/core/component.h"
#include "framework/haptic_service.h"

namespace game {

/// Adds a medium-impact listener to the click of every button on its object and all its descendants.
class UIHapticPopulator : public engine::Component {
public:
    void Inject(engine::Container& container) override;
    /// Walks the object and its descendants, inactive ones included, depth first. The listeners hold the
    /// service, which must outlive the buttons' clicks.
    void Construct(HapticService& hapticService);
};

}  // namespace game
