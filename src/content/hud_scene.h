#pragma once
// The HUD and the pop-ups as an editor would lay them out on a portrait 1080 x 1920 reference: the play
// HUD (money, population, progress, births per second, the vibration switch and the settings gear, welcome card, the three
// upgrade buttons and the tutorial hints), the ad-offer, offline-earnings and settings pop-ups, the local ad
// service's card and banner, and apart from them the win screen. Every button of the game's own canvases
// vibrates on click; the ad card stands in for the ad service's screen and does not. Pictures are emoji
// sprites ("emoji:<hex codepoint>"); plain panels are colour only.

#include <cstddef>

#include "content/bonus_hud.h"

namespace game {

class AdCardView;
class AdCheck;
class GameSounds;
class GameUI;
class HapticToggleButton;
class OfflineEarnings;
class SettingsPanel;
class UIHapticPopulator;
class WinUI;

/// The built HUD; components are injected later with the rest of the scene.
struct HudScene {
    /// The pictures of the ad-offer pop-up, in the order of AdCheck::sprites (the image index of Show).
    enum AdOfferPicture : size_t { kDoctor = 0, kHunter, kCupid, kBat, kSuperHero, kBonus, kPictureCount };

    /// Canvas orders: the HUD at the back, then the win screen (10), the pop-ups, the ad card in front.
    static constexpr int kHudOrder = 0;
    static constexpr int kWinOrder = 10;
    static constexpr int kPopUpOrder = 20;
    static constexpr int kAdOrder = 100;
    /// The window's frame-rate cap while this scene runs.
    static constexpr int kFrameRate = 60;

    GameUI* gameUI = nullptr;
    AdCheck* adCheck = nullptr;
    OfflineEarnings* offlineEarnings = nullptr;
    AdCardView* adCard = nullptr;
    /// The player's vibration switch, in the top bar.
    HapticToggleButton* hapticToggle = nullptr;
    /// The settings pop-up (sound, music, accessibility), opened by the gear beside the vibration switch.
    SettingsPanel* settings = nullptr;
    /// The birth, purchase and win sounds.
    GameSounds* sounds = nullptr;
    /// The bonus offers (Money, Speed, Boom) at the left edge of the play HUD.
    BonusHud::Offers bonusButtons{};
    /// The speed-up tap zone behind the play HUD.
    SpeedupArea* speedupArea = nullptr;
    /// On the HUD's canvas: hooks every HUD button to the haptics (the pop-up and win canvases have their own).
    UIHapticPopulator* hapticPopulator = nullptr;

    /// Builds every object into the current loop's scene.
    static HudScene Build();
    /// Builds the win screen (its own canvas, in front of the HUD) into the current loop's scene.
    static WinUI* BuildWinScreen();
};

}  // namespace game
