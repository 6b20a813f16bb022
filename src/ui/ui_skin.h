#pragma once
// Interface skins: a skin maps named graphic slots to a picture and a colour, so that an A/B test can show
// the interface's main pictures (upgrade and boost buttons, currency icons, progress bar, pop-up
// backgrounds) as a second set. UISkinManager on an interface root holds the current skins, UISkinImage on
// a picture below it takes its look from them, and UISkinAB picks the skin from a remote value.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class UIImage;
}

namespace game {

class ABManager;

/// The skinned slots of the interface; None marks a picture that is not skinned.
enum class UISkinGraphic : int32_t {
    None = 0,
    UpgradeBackground = 1,
    UpgradeMatingSpeedIcon = 2,
    UpgradeBabyRateIcon = 3,
    UpgradeAgingSpeedIcon = 4,
    BoostBackground = 5,
    BoostTimeIcon = 6,
    BoostCoinIcon = 7,
    SidebarBtnBackground = 8,
    CurrencyMoney = 9,
    CurrencyPop = 10,
    ProgressBarFrame = 11,
    ProgressBarBackground = 12,
    PopupNewsBackground = 13,
    PopupSuperheroBackground = 14,
    PopupOfflineBackground = 15,
    PopupRVBtnBackground = 16,
    PopupOKBtnBackground = 17,
    UpgradeBackgroundV2 = 18,
    UpgradeBackgroundV2Gray = 19,
    UpgradeBackgroundV2Gold = 20,
};

/// The slot's name as written ("UpgradeBackground"); "?" for a value outside the enumeration.
const char* UISkinGraphicName(UISkinGraphic graphic);

/// A set of looks for the slots: a data asset, changed at run time only in memory.
class UISkin {
public:
    /// One slot's look.
    struct ImageGraphic {
        std::string Name;  ///< kept equal to the name of Label
        UISkinGraphic Label = UISkinGraphic::None;
        /// The picture ("" is a plain rectangle of the colour); none until the skin learns it.
        std::optional<std::string> GraphicSprite;
        engine::Color GraphicColor = engine::Color::White();
        UISkin* Skin = nullptr;  ///< the skin that owns the record

        ImageGraphic() = default;
        /// A record of `skin` for `label`: white, no picture.
        ImageGraphic(UISkin* skin, UISkinGraphic label);
    };

    explicit UISkin(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    std::vector<ImageGraphic> _uiImages;

    bool Contains(UISkinGraphic graphic) const;
    /// The first record for `graphic`, or null.
    ImageGraphic* Get(UISkinGraphic graphic);
    /// Fills every record's missing Skin with this skin and its Name from its Label.
    void CheckGraphics();
    void ResetArray() {}

private:
    std::string name_;
};

/// "[Default, Sunset]": the skins' names, for log lines (a missing skin shows as "null").
std::string SkinListText(const std::vector<std::shared_ptr<UISkin>>& skins);

/// Holds the current skins of an interface root.
class UISkinManager : public engine::Component {
public:
    std::vector<std::shared_ptr<UISkin>> _currentSkins;

    const std::vector<std::shared_ptr<UISkin>>& CurrentSkin() const { return _currentSkins; }
    /// The first record for `graphic` in the current skins, in order (missing skins skipped), or null.
    UISkin::ImageGraphic* GetImage(UISkinGraphic graphic) const;
    /// Makes `skin` the only current skin and refreshes everything skinned.
    void SetSkin(std::shared_ptr<UISkin> skin);
    /// Writes `sprite` and `color` into the record GetImage(graphic); throws std::logic_error when no
    /// current skin holds the slot.
    void UpdateSkinGraphic(UISkinGraphic graphic, std::string sprite, engine::Color color);
    /// Logs "Refreshing UI Skins" and refreshes every active skinned component on this object and below.
    void RefreshAll();
};

/// The base of skinned components: finds its manager on its object or above.
class UISkinComponent : public engine::Component {
public:
    /// The editor's upkeep step: finds missing references.
    virtual void OnValidate();
    virtual void Refresh() = 0;

protected:
    void Awake() override;
    engine::Ref<UISkinManager> _parentSkinManager;
};

/// A picture that takes its look from its slot in the current skin.
class UISkinImage : public UISkinComponent {
public:
    /// Editor field: the slot.
    UISkinGraphic _graphic = UISkinGraphic::None;

    void OnValidate() override;
    void Refresh() override;
    UISkinGraphic currentGraphic() const { return _currentGraphic; }

private:
    engine::Ref<engine::UIImage> _image;
    UISkinGraphic _currentGraphic = UISkinGraphic::None;
};

/// Picks the skin of its object's UISkinManager from a remote text: the test skin when the text contains
/// containsValue, the default skin otherwise.
class UISkinAB : public engine::Component {
public:
    std::shared_ptr<UISkin> defaultSkin;
    std::shared_ptr<UISkin> testSkin;
    std::string key;
    std::string containsValue;

    void Inject(engine::Container& container) override;
    void Construct(ABManager& abManager);
};

}  // namespace game
