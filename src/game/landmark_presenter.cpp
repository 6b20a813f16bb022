/*
 * Decides every frame whether the landmark's outline is shown and whether its frame point is a
 * camera target. Setup supplies the objects and Construct the services; until both have run,
 * LateUpdate shows and frames nothing. The function that takes the target back doubles as the
 * record that it is registered.
 */
#include "game/landmark_presenter.h"

#include "economy/game_state_service.h"
#include "economy/gameplay_service.h"
#include "engine/core/game_object.h"
#include "engine/inject/container.h"
#include "events/target_group_controller.h"
#include "game/map_area.h"

namespace game {

void LandmarkPresenter::Setup(MapArea* area, engine::GameObject* outline) {
    area_ = area;
    outline_ = outline;
    engine::GameObject* sight = area ? area->sight() : nullptr;
    if (sight && sight->transform().parent()) {
        // Beside the landmark, not under it: the landmark grows from a flat scale at the win.
        engine::GameObject* point =
            engine::GameObject::Create("Landmark frame point", sight->transform().parent());
        // Both share a parent, so local positions add up: a landmark at (3, 0, 5) puts the point
        // at (3, 12, 5).
        point->transform().SetLocalPosition(sight->transform().localPosition() + engine::Vec3{0, kFrameHeight, 0});
        framePoint_ = point;
    }
}

void LandmarkPresenter::Inject(engine::Container& container) {
    Construct(container.Resolve<GameplayService>(), container.Resolve<GameStateService>());
}

void LandmarkPresenter::Construct(GameplayService& gameplay, GameStateService& gameState) {
    gameplay_ = &gameplay;
    gameState_ = &gameState;
}

void LandmarkPresenter::LateUpdate() {
    const MapArea* area = area_.Get();
    const engine::GameObject* sight = area ? area->sight() : nullptr;
    bool show = false;
    if (engine::GameObject* outline = outline_.Get()) {
        // Only in play: on the win screen the next area is already the current one, still sunk.
        if (gameplay_ && sight && !sight->activeSelf() && gameState_ && gameState_->current() == GameState::Game) {
            const auto& unlocked = gameplay_->unlockedAreas().Value();
            // The last unlocked area is the one being played; with an empty list no outline shows.
            show = !unlocked.empty() && unlocked.back() == area->id;
        }
        if (outline->activeSelf() != show) outline->SetActive(show);
    }
    engine::GameObject* point = framePoint_.Get();
    // Needs the landmark active in the whole hierarchy, whereas the outline test above looks at
    // its own flag.
    const bool won = sight && sight->activeInHierarchy() && gameState_ && gameState_->current() == GameState::Win;
    const bool frame = point && (show || won);
    // Adds the target once per framing. Without a controller removeTarget_ stays empty, so the
    // next frame tries again.
    if (frame && !removeTarget_) {
        if (TargetGroupController* targets = TargetGroupController::instance())
            removeTarget_ = targets->AddTemporaryTarget(point->transform());
    } else if (!frame && removeTarget_) {
        // The member is emptied before the call, so each added target is removed once. A destroyed
        // frame point also ends up here, because frame is then false.
        std::exchange(removeTarget_, nullptr)();
    }
}

void LandmarkPresenter::OnDestroy() {
    if (removeTarget_) std::exchange(removeTarget_, nullptr)();
}

}  // namespace game
