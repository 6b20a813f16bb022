/*
 * Each change of the value goes through SetIsOnWithoutNotify, which stores it and updates the
 * graphic. SetIsOn notifies only after that, so listeners already see the new state.
 */
#include "engine/ui/ui_toggle.h"

#include "engine/ui/ui_graphic.h"

namespace engine {

void UIToggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(this, on);
}

void UIToggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void UIToggle::SetGraphic(UIGraphic* graphic) {
    graphic_ = graphic;
    ShowGraphic();
}

void UIToggle::ShowGraphic() const {
    if (UIGraphic* g = graphic_.Get()) g->SetEnabled(isOn_);
}

void UIToggle::OnPointerClick(const PointerEventData&) {
    if (!interactable_ || !isActiveAndEnabled()) return;
    SetIsOn(!isOn_);
}

}  // namespace engine
