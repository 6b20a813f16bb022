#pragma once
// The settings pop-up the HUD's gear button opens: one row per option (sound, music, colour-blind colours,
// reduced motion), each a button that flips its option and shows "On" or "Off", and a "Done" button. The
// options themselves live in PlayerSettings, which saves and applies them.

#include <array>
#include <cstddef>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/tween/tween_handle.h"

namespace engine {
class UIImage;
class UIText;
}  // namespace engine

namespace game {

class PlayerSettings;

/// Shows and flips the player's settings; its `panel` is active only while open.
class SettingsPanel : public engine::Component {
public:
    enum Option : size_t { kSound = 0, kMusic, kColorBlind, kReducedMotion, kOptionCount };
    /// [real s] the card's pop-in and pop-out.
    static constexpr float kTweenSeconds = 0.25f;

    /// The whole pop-up (dim background and card), and the card that pops in.
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::GameObject> card;
    /// Per option: the "On"/"Off" label and the plate behind it (green when on).
    std::array<engine::UIText*, kOptionCount> stateText{};
    std::array<engine::UIImage*, kOptionCount> statePlate{};

    /// The row's caption.
    static const char* OptionLabel(Option option);

    void Inject(engine::Container& container) override;
    /// Keeps the settings, shows their values and hides the panel.
    void Construct(PlayerSettings& settings);

    /// Opens the pop-up (the gear button); it grows on real time, so it works while the game is paused.
    void Open();
    /// Closes it (the "Done" button); nothing when closed already.
    void Close();
    bool isOpen() const;

    /// Flips one option (its row's click).
    void Toggle(Option option);
    bool IsOn(Option option) const;

private:
    void Refresh();

    PlayerSettings* settings_ = nullptr;
    engine::tween::TweenHandle tween_;
};

}  // namespace game
