#pragma once
// Fits an interface element (the HUD's top area) to the screen's safe area: on its first frame the element
// is pinned to the top edge of its parent below any notch, and made as tall as the safe area less 130
// canvas units (room kept for the bottom row).

#include "engine/core/component.h"

namespace game {

/// Pins its element under the top of the safe area, once.
class UISafeAreaScaler : public engine::Component {
public:
    /// Canvas units left free below the element.
    static constexpr float kBottomReserve = 130.0f;

protected:
    /// Throws std::logic_error "Script not attached to UI element!" on an object without a RectTransform.
    void Start() override;
};

}  // namespace game
