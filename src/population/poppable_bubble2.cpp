/*
 * Adds a one-time hint to the plain bubble. Init passes through two gates, a flag for the run and
 * then a saved one, and the first bubble through both shows the hint; Pop goes straight to
 * PopBubble, which leaves the tutorial alone.
 */
#include "population/poppable_bubble2.h"

#include <utility>

#include "engine/core/accessibility.h"
#include "engine/core/game_object.h"
#include "framework/coroutine_builder.h"
#include "framework/saved_value.h"
#include "framework/utils/lerp_curves.h"

namespace game {

SavedValue<bool>& PoppableBubble2::FirstBubbleSaved() {
    static SavedValue<bool> saved(kFirstBubbleKey, false);
    return saved;
}

void PoppableBubble2::Init(std::function<void()> onPopped, std::function<void()> dispose) {
    PoppableBubble::Init(std::move(onPopped), std::move(dispose));
    if (run().firstBubbleSeen) return;
    // Set before the saved flag is looked at, so later bubbles of the run skip that lookup
    // whatever it says.
    run().firstBubbleSeen = true;
    SavedValue<bool>& saved = FirstBubbleSaved();
    if (saved.Value()) return;
    saved.SetValue(true);
    ShowHint();
}

void PoppableBubble2::Pop() {
    if (popped()) return;
    PopBubble();
}

void PoppableBubble2::ShowHint() {
    engine::GameObject* hint = tutorial();
    if (!hint) return;
    hint->SetActive(true);
    if (engine::Accessibility::reducedMotion()) return;  // the hint stands still beside the bubble
    // Every step offsets this one starting point, so moves do not add up: m = 0.5 puts the hint
    // 0.5 along x from it.
    const engine::Vec3 start = hint->transform().localPosition();
    engine::Ref<engine::GameObject> hintRef = hint;
    CoroutineBuilder::Duration(this, kHintSeconds)
        ->SetLerpModifier(LerpCurves::Feed(LerpCurves::PingPong(), LerpCurves::EaseInOut(2)))
        ->AddOngoing([hintRef, start](float m) {
            if (engine::GameObject* h = hintRef.Get())
                h->transform().SetLocalPosition({start.x + kHintDistance * m, start.y, start.z});
        })
        ->LoopWhole()
        ->Run();
}

}  // namespace game
