#include "economy/hud_link.h"

#include "engine/core/game_object.h"

namespace game {

engine::Transform* HudLink::CoinTarget() {
    engine::GameObject* object = state().coinTarget.Get();
    return object ? &object->transform() : nullptr;
}

void HudLink::SetCoinTarget(engine::Transform* target) {
    state().coinTarget = target ? engine::Ref<engine::GameObject>(&target->gameObject()) : engine::Ref<engine::GameObject>();
}

}  // namespace game
