/*
 * Passes a dispatched click on to the onClick listeners, naming this button as the owner under
 * which a listener's exception is logged.
 */
#include "engine/ui/ui_button.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform& UIButton::rectTransform() const {
    return RectTransform::Of(gameObject());
}

Vec2 UIButton::screenCenter() const {
    return rectTransform().ScreenCenter();
}

void UIButton::OnPointerClick(const PointerEventData&) {
    if (!interactable_ || !isActiveAndEnabled()) return;
    onClick.Invoke(this);
}

}  // namespace engine
