#pragma once
// A clickable interface element. It takes clicks on its own rectangle's graphics and on those of its
// children (captions are not raycast targets, so they pass the press through to the button's image).

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/ui_event.h"

namespace engine {

class RectTransform;

/// A button: a click (press and release on it) calls onClick, unless the button is not interactable; a
/// non-interactable button still takes the click, so nothing behind it gets it either.
class UIButton : public Component, public IPointerClickHandler {
public:
    UIEvent<> onClick;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }

    RectTransform& rectTransform() const;
    /// The button's centre in screen pixels: where the autoplay bot presses it.
    Vec2 screenCenter() const;

    void OnPointerClick(const PointerEventData& event) override;

private:
    bool interactable_ = true;
};

}  // namespace engine
