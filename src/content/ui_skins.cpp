/*
 * Builds two skins by filling a skin's image list with one graphic per HUD slot. Default walks the
 * slot table and leaves each graphic's picture and colour as constructed, while Sunset sets both
 * for the same nine slots through Add. Each call makes a new skin owned by the returned pointer.
 */
#include "content/ui_skins.h"

#include <utility>

#include "ui/ui_skin.h"

namespace game {
namespace {
using engine::Color;

// The slots the HUD carries.
constexpr UISkinGraphic kHudSlots[] = {
    UISkinGraphic::UpgradeBackground,   UISkinGraphic::UpgradeMatingSpeedIcon, UISkinGraphic::UpgradeBabyRateIcon,
    UISkinGraphic::UpgradeAgingSpeedIcon, UISkinGraphic::SidebarBtnBackground, UISkinGraphic::CurrencyMoney,
    UISkinGraphic::CurrencyPop,         UISkinGraphic::ProgressBarFrame,       UISkinGraphic::ProgressBarBackground,
};

void Add(UISkin& skin, UISkinGraphic slot, std::string sprite, Color color) {
    // The graphic is constructed with its skin's address, so the skin must already exist where it
    // will stay; both builders allocate it before adding anything.
    UISkin::ImageGraphic g(&skin, slot);
    g.GraphicSprite = std::move(sprite);
    g.GraphicColor = color;
    skin._uiImages.push_back(std::move(g));
}
}  // namespace

std::shared_ptr<UISkin> UISkins::Default() {
    auto skin = std::make_shared<UISkin>("Default");
    for (UISkinGraphic slot : kHudSlots) skin->_uiImages.emplace_back(skin.get(), slot);
    return skin;
}

std::shared_ptr<UISkin> UISkins::Sunset() {
    auto skin = std::make_shared<UISkin>("Sunset");
    UISkin& s = *skin;
    // Sunset names its slots by hand instead of walking kHudSlots, so a new HUD slot has to be
    // entered in both places.
    Add(s, UISkinGraphic::UpgradeBackground, "", Color(1.0f, 0.86f, 0.68f, 1));
    Add(s, UISkinGraphic::UpgradeMatingSpeedIcon, "emoji:1f49e", Color::White());  // revolving hearts
    Add(s, UISkinGraphic::UpgradeBabyRateIcon, "emoji:1f37c", Color::White());     // baby bottle
    Add(s, UISkinGraphic::UpgradeAgingSpeedIcon, "emoji:231b", Color::White());    // hourglass done
    Add(s, UISkinGraphic::SidebarBtnBackground, "", Color(0.55f, 0.16f, 0.35f, 0.8f));
    Add(s, UISkinGraphic::CurrencyMoney, "emoji:1fa99", Color::White());  // coin
    Add(s, UISkinGraphic::CurrencyPop, "emoji:1f46a", Color::White());    // family
    Add(s, UISkinGraphic::ProgressBarFrame, "", Color(0.42f, 0.12f, 0.3f, 0.75f));
    Add(s, UISkinGraphic::ProgressBarBackground, "", Color(1.0f, 0.55f, 0.15f, 1));
    return skin;
}

}  // namespace game
