/*
 * Resolves the haptic service from the container, then walks the transform tree once, giving each
 * button found a click listener that calls the service and plays the sound.
 */
#include "framework/ui_haptic_populator.h"

#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/inject/container.h"
#include "engine/ui/ui_button.h"
#include "framework/utils/ienumerable_extensions.h"

namespace game {

void UIHapticPopulator::Inject(engine::Container& container) { Construct(container.Resolve<HapticService>()); }

// Nothing here records which buttons are hooked, so a second call adds another listener to each.
void UIHapticPopulator::Construct(HapticService& hapticService) {
    // Copied into each listener, so a click needs neither this component nor the call's locals.
    HapticService* service = &hapticService;
    for (engine::Transform* t :
         IEnumerableExtensions::Recurse(&transform(), [](engine::Transform* t) { return t->children(); })) {
        std::vector<engine::UIButton*> buttons;
        t->gameObject().GetComponents(buttons);
        for (engine::UIButton* button : buttons)
            button->onClick.AddListener([service] {
                service->Impact(HapticImpactType::Medium);
                engine::PlaySound(engine::Sound::Button);
            });
    }
}

}  // namespace game
