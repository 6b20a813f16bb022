/*
 * Compares the outline's wanted state with its present one every frame and switches it on a
 * difference. It polls the unlocked list and the landmark's active flag, so it needs no events,
 * and it hides the outline until Construct has supplied the service.
 */
#include "game/landmark_preview.h"

#include "economy/gameplay_service.h"
#include "engine/core/game_object.h"
#include "engine/inject/container.h"
#include "game/map_area.h"

namespace game {

void LandmarkPreview::Setup(MapArea* area, engine::GameObject* outline) {
    area_ = area;
    outline_ = outline;
}

void LandmarkPreview::Inject(engine::Container& container) { Construct(container.Resolve<GameplayService>()); }

void LandmarkPreview::Construct(GameplayService& gameplay) { gameplay_ = &gameplay; }

void LandmarkPreview::LateUpdate() {
    engine::GameObject* outline = outline_.Get();
    if (!outline) return;
    const MapArea* area = area_.Get();
    const engine::GameObject* sight = area ? area->sight() : nullptr;
    bool show = false;
    if (gameplay_ && sight && !sight->activeSelf()) {
        const auto& unlocked = gameplay_->unlockedAreas().Value();
        // The last entry is the area in play: with [a, b] unlocked, only b can show its outline.
        show = !unlocked.empty() && unlocked.back() == area->id;
    }
    if (outline->activeSelf() != show) outline->SetActive(show);
}

}  // namespace game
