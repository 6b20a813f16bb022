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
    if (engine::GameObject* sight = area ? area->sight() : nullptr) {
        engine::GameObject* point = engine::GameObject::Create("Landmark frame point", &sight->transform());
        point->transform().SetLocalPosition({0, kFrameHeight, 0});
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
    if (engine::GameObject* outline = outline_.Get()) {
        bool show = false;
        if (gameplay_ && sight && !sight->activeSelf()) {
            const auto& unlocked = gameplay_->unlockedAreas().Value();
            show = !unlocked.empty() && unlocked.back() == area->id;
        }
        if (outline->activeSelf() != show) outline->SetActive(show);
    }
    engine::GameObject* point = framePoint_.Get();
    const bool frame = point && sight && sight->activeInHierarchy() && gameState_ &&
                       gameState_->current() == GameState::Win;
    if (frame && !removeTarget_) {
        if (TargetGroupController* targets = TargetGroupController::instance())
            removeTarget_ = targets->AddTemporaryTarget(point->transform());
    } else if (!frame && removeTarget_) {
        std::exchange(removeTarget_, nullptr)();
    }
}

void LandmarkPresenter::OnDestroy() {
    if (removeTarget_) std::exchange(removeTarget_, nullptr)();
}

}  // namespace game
