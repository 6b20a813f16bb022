#pragma once
// A message card that pops in and goes away when tapped (the HUD's welcome banner). Its text is the first
// rich-text label among its children.

#include <string>

#include "engine/core/component.h"

namespace game {

/// A pop-in card with a label that shrinks away on a tap.
class GoAwayItem : public engine::Component {
public:
    static constexpr float kTweenSeconds = 0.5f;

    /// Activates the card, grows it from 0 to 1 (out-back) and sets the first label below it (inactive
    /// ones included) to `text`. A shrink still running is stopped first.
    void Init(const std::string& text);
    /// Shrinks an active card to 0 (in-back) and deactivates it at the end; an inactive card ignores it.
    /// A second tap while shrinking starts another shrink; the card ends inactive either way.
    void OnClick();
};

}  // namespace game
