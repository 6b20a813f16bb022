#pragma once
// The interface skins the game ships, as an editor would hold them: the default skin, which learns its
// pictures from the HUD as built, and "Sunset", a warm palette with its own icons, chosen when the remote
// text "uiSkin" contains "sunset".

#include <memory>

namespace game {

class UISkin;

/// The shipped skins and the remote switch between them.
struct UISkins {
    static constexpr const char* kRemoteKey = "uiSkin";
    static constexpr const char* kSunsetValue = "sunset";

    /// Every HUD slot, without pictures: the HUD's own look.
    static std::shared_ptr<UISkin> Default();
    /// Every HUD slot with a picture and a colour of the warm palette.
    static std::shared_ptr<UISkin> Sunset();
};

}  // namespace game
