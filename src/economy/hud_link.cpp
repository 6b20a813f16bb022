/*
 * Every method reads or writes one record from state(), so callers anywhere in the process share
 * the same HUD data. Objects are kept as engine::Ref and looked up again on each call, so a HUD
 * torn down in between reads as absent. The HUD registers its edges, panels and coin target; the
 * simulation then asks for rectangles, measured afresh each time.
 */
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
    // Panels can only narrow the screen: with a height of 1920, a top panel ending at 200 and a
    // bottom one starting at 1700 leave 200 to 1700.
    if (const engine::RectTransform* r = rectOf(state().playfieldTop)) top = std::max(top, r->GetScreenRect().yMax());
    if (const engine::RectTransform* r = rectOf(state().playfieldBottom))
        bottom = std::min(bottom, r->GetScreenRect().yMin());
    // Overlapping edges give an empty playfield at the top edge, not a negative height.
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

void HudLink::AddSidePanel(engine::GameObject* panel) {
    State& s = state();
    // A panel of a HUD that is gone frees its place for the next HUD's.
    size_t kept = 0;
    // Live panels move forward in order, so A, gone, C becomes A, C with kept at 2. This runs even
    // when the new panel is null.
    for (size_t i = 0; i < s.sidePanelCount; ++i)
        if (s.sidePanels[i]) s.sidePanels[kept++] = s.sidePanels[i];
    for (size_t i = kept; i < s.sidePanelCount; ++i) s.sidePanels[i].Reset();
    s.sidePanelCount = kept;
    if (!panel || s.sidePanelCount >= kMaxSidePanels) return;
    s.sidePanels[s.sidePanelCount++] = panel;
}

size_t HudLink::SidePanels(std::array<engine::Rect, kMaxSidePanels>& out) {
    const State& s = state();
    size_t n = 0;
    for (size_t i = 0; i < s.sidePanelCount; ++i) {
        const engine::GameObject* o = s.sidePanels[i].Get();
        if (!o || !o->activeInHierarchy()) continue;
        const auto* rect = o->GetComponent<engine::RectTransform>();
        if (!rect) continue;
        const engine::Rect r = rect->GetScreenRect();
        if (r.width <= 0 || r.height <= 0) continue;
        out[n++] = r;
    }
    return n;
}

}  // namespace game
