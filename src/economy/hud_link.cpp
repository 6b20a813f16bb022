#include "economy/hud_link.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"

namespace game {

engine::Transform* HudLink::CoinTarget() {
    engine::GameObject* object = state().coinTarget.Get();
    return object ? &object->transform() : nullptr;
}

void HudLink::SetCoinTarget(engine::Transform* target) {
    state().coinTarget = target ? engine::Ref<engine::GameObject>(&target->gameObject()) : engine::Ref<engine::GameObject>();
}

engine::Rect HudLink::Playfield() {
    const float width = static_cast<float>(engine::Screen::width());
    float top = 0, bottom = static_cast<float>(engine::Screen::height());
    auto rectOf = [](const engine::Ref<engine::GameObject>& ref) -> const engine::RectTransform* {
        const engine::GameObject* o = ref.Get();
        if (!o || !o->activeInHierarchy()) return nullptr;
        return o->GetComponent<engine::RectTransform>();
    };
    if (const engine::RectTransform* r = rectOf(state().playfieldTop)) top = std::max(top, r->GetScreenRect().yMax());
    if (const engine::RectTransform* r = rectOf(state().playfieldBottom))
        bottom = std::min(bottom, r->GetScreenRect().yMin());
    if (bottom < top) bottom = top;
    return engine::Rect::MinMax(0, top, width, bottom);
}

void HudLink::NoteCollect(engine::Vec2 screen) {
    state().lastCollect = Collect{true, screen, engine::Time::unscaledTimeAsDouble()};
}

void HudLink::SetPlayfieldEdges(engine::GameObject* top, engine::GameObject* bottom) {
    state().playfieldTop = top;
    state().playfieldBottom = bottom;
}

}  // namespace game
