#pragma once
// The floating "+N" of collected money: it rises and fades where the player last popped a bubble (or
// under the money counter when no pop is recent), and adds up gains that land while it shows, so a burst
// of coins reads as one sum instead of a flicker of "+20"s.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class UIText;
}

namespace game {

/// Shows money gains as a rising, fading "+N" label on the HUD.
class MoneyGainPopup : public engine::Component {
public:
    /// [Units: s] How long a "+N" shows after its last gain.
    static constexpr float kShowSeconds = 1.1f;
    /// [Units: canvas units] How far it rises meanwhile.
    static constexpr float kRise = 120;
    /// [Units: s] A pop this recent places the label; an older one leaves it under the counter.
    static constexpr float kPopMemorySeconds = 2.5f;
    /// [Units: canvas units] Half the label's width, kept inside the screen.
    static constexpr float kHalfWidth = 210;
    /// [Units: canvas units] Room kept free at the bottom, for the button bar.
    static constexpr float kBottomClear = 400;

    /// The label it writes and moves (a child of this object); `rest` is its place under the counter,
    /// in this object's units.
    void Setup(engine::UIText* label, engine::Vec2 rest);
    /// Money just earned; amounts of 0 or less are ignored.
    void Gain(int amount);

    int shownAmount() const { return amount_; }
    const char* TypeName() const override { return "MoneyGainPopup"; }

protected:
    void Update() override;

private:
    engine::Ref<engine::UIText> label_;
    engine::Vec2 rest_, start_;
    int amount_ = 0;
    float age_ = kShowSeconds;
};

}  // namespace game
