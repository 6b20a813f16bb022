#pragma once
// An on/off switch. A click flips it; its graphic (a check mark) is shown exactly while it is on.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_event.h"

namespace engine {

/// A toggle: isOn flips on each click while interactable; onValueChanged hears every change of isOn.
class UIToggle : public Component, public IPointerClickHandler {
public:
    UIEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    /// Changes the value and, if it changed, tells onValueChanged.
    void SetIsOn(bool on);
    /// Changes the value without telling anyone (restoring saved settings).
    void SetIsOnWithoutNotify(bool on);
    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    /// The graphic enabled while on (may be none).
    UIGraphic* graphic() const { return graphic_.Get(); }
    void SetGraphic(UIGraphic* graphic);

    void OnPointerClick(const PointerEventData& event) override;

private:
    void ShowGraphic() const;

    bool isOn_ = false;
    bool interactable_ = true;
    Ref<UIGraphic> graphic_;
};

}  // namespace engine
