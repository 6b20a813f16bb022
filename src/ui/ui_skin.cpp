/*
 * Stores a sprite and colour per graphic in skins and applies them to the images below a manager.
 * Each UISkinImage finds its manager among its parents and asks it for its graphic. An entry with
 * a sprite is copied to the image, while one without is filled from the image, so the first image
 * refreshed sets the look that later ones receive. SetSkin changes the skin and refreshes the
 * components below, and UISkinAB calls it with one of two skins once its test value is delivered.
 */
#include "ui/ui_skin.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/inject/container.h"
#include "engine/ui/ui_image.h"
#include "framework/ab_manager.h"

namespace game {

// Gives the text used in logs, errors and entry names. The switch has no default, which lets a
// compiler warn about an enumerator added without a name.
const char* UISkinGraphicName(UISkinGraphic graphic) {
    switch (graphic) {
        case UISkinGraphic::None: return "None";
        case UISkinGraphic::UpgradeBackground: return "UpgradeBackground";
        case UISkinGraphic::UpgradeMatingSpeedIcon: return "UpgradeMatingSpeedIcon";
        case UISkinGraphic::UpgradeBabyRateIcon: return "UpgradeBabyRateIcon";
        case UISkinGraphic::UpgradeAgingSpeedIcon: return "UpgradeAgingSpeedIcon";
        case UISkinGraphic::BoostBackground: return "BoostBackground";
        case UISkinGraphic::BoostTimeIcon: return "BoostTimeIcon";
        case UISkinGraphic::BoostCoinIcon: return "BoostCoinIcon";
        case UISkinGraphic::SidebarBtnBackground: return "SidebarBtnBackground";
        case UISkinGraphic::CurrencyMoney: return "CurrencyMoney";
        case UISkinGraphic::CurrencyPop: return "CurrencyPop";
        case UISkinGraphic::ProgressBarFrame: return "ProgressBarFrame";
        case UISkinGraphic::ProgressBarBackground: return "ProgressBarBackground";
        case UISkinGraphic::PopupNewsBackground: return "PopupNewsBackground";
        case UISkinGraphic::PopupSuperheroBackground: return "PopupSuperheroBackground";
        case UISkinGraphic::PopupOfflineBackground: return "PopupOfflineBackground";
        case UISkinGraphic::PopupRVBtnBackground: return "PopupRVBtnBackground";
        case UISkinGraphic::PopupOKBtnBackground: return "PopupOKBtnBackground";
        case UISkinGraphic::UpgradeBackgroundV2: return "UpgradeBackgroundV2";
        case UISkinGraphic::UpgradeBackgroundV2Gray: return "UpgradeBackgroundV2Gray";
        case UISkinGraphic::UpgradeBackgroundV2Gold: return "UpgradeBackgroundV2Gold";
    }
    return "?";
}

UISkin::ImageGraphic::ImageGraphic(UISkin* skin, UISkinGraphic label)
    : Name(UISkinGraphicName(label)), Label(label), Skin(skin) {}

bool UISkin::Contains(UISkinGraphic graphic) const {
    for (const ImageGraphic& g : _uiImages)
        if (g.Label == graphic) return true;
    return false;
}

// Returns the entry itself and not a copy, so writing through the pointer changes the skin. If a
// label occurs twice, the first entry wins.
UISkin::ImageGraphic* UISkin::Get(UISkinGraphic graphic) {
    for (ImageGraphic& g : _uiImages)
        if (g.Label == graphic) return &g;
    return nullptr;
}

void UISkin::CheckGraphics() {
    for (ImageGraphic& g : _uiImages) {
        // An owner already set is kept, even if it is another skin, whereas the name is rewritten
        // from the label each time.
        if (!g.Skin) g.Skin = this;
        g.Name = UISkinGraphicName(g.Label);
    }
}

// Lists the skins for log lines: one named A followed by a null slot gives "[A, null]", and an
// empty list gives "[]".
std::string SkinListText(const std::vector<std::shared_ptr<UISkin>>& skins) {
    std::string text = "[";
    for (size_t i = 0; i < skins.size(); ++i) {
        if (i > 0) text += ", ";
        text += skins[i] ? skins[i]->name() : "null";
    }
    return text + "]";
}

// The order of the skins is their priority: a later one is asked only when those before it lack
// the graphic.
UISkin::ImageGraphic* UISkinManager::GetImage(UISkinGraphic graphic) const {
    for (const std::shared_ptr<UISkin>& skin : _currentSkins)
        if (skin)
            if (UISkin::ImageGraphic* g = skin->Get(graphic)) return g;
    return nullptr;
}

void UISkinManager::SetSkin(std::shared_ptr<UISkin> skin) {
    // Replaces the whole list with this one skin. A null skin leaves a null slot, which GetImage
    // skips, so images then find no graphic and log an error.
    _currentSkins = {std::move(skin)};
    RefreshAll();
}

void UISkinManager::UpdateSkinGraphic(UISkinGraphic graphic, std::string sprite, engine::Color color) {
    UISkin::ImageGraphic* g = GetImage(graphic);
    // Refresh calls this only after GetImage has found the graphic, so the throw concerns other
    // callers that name one no current skin holds.
    if (!g)
        throw std::logic_error(std::string("UpdateSkinGraphic: no current skin holds ") + UISkinGraphicName(graphic));
    g->GraphicSprite = std::move(sprite);
    g->GraphicColor = color;
}

void UISkinManager::RefreshAll() {
    engine::Log::Info("Refreshing UI Skins");
    std::vector<UISkinComponent*> skinned;
    // The false leaves out inactive objects and the loop passes over disabled components, so both
    // keep the look they had.
    gameObject().GetComponentsInChildren(skinned, false);
    for (UISkinComponent* c : skinned)
        if (c->enabled()) c->Refresh();
}

void UISkinComponent::Awake() {
    OnValidate();
}

void UISkinComponent::OnValidate() {
    // Looks the manager up only while none is known; one already set is kept.
    if (!_parentSkinManager) _parentSkinManager = gameObject().GetComponentInParent<UISkinManager>();
}

void UISkinImage::OnValidate() {
    // The base goes first because Refresh gives up without the manager it finds.
    UISkinComponent::OnValidate();
    if (!_image) _image = gameObject().GetComponent<engine::UIImage>();
    // Validation can run repeatedly; a graphic already applied is not applied again. SetSkin gets
    // past this check by calling Refresh directly.
    if (_graphic != UISkinGraphic::None && _graphic != _currentGraphic) Refresh();
}

void UISkinImage::Refresh() {
    UISkinManager* manager = _parentSkinManager.Get();
    if (!manager || _graphic == UISkinGraphic::None) return;
    UISkin::ImageGraphic* r = manager->GetImage(_graphic);
    if (!r) {
        engine::Log::Error(std::string("No graphic found for ") + UISkinGraphicName(_graphic) + " in current skin " +
                           SkinListText(manager->CurrentSkin()));
        // _currentGraphic stays as it was, so the next validation tries this graphic again.
        return;
    }
    engine::UIImage* image = _image.Get();
    if (!r->GraphicSprite) {
        engine::Log::Info("Updating the skin " + SkinListText(manager->CurrentSkin()) + " graphic " +
                          UISkinGraphicName(_graphic));
        // The skin learns its look from the interface as it was built.
        if (image) manager->UpdateSkinGraphic(_graphic, image->sprite(), image->color());
    } else {
        engine::Log::Info("UI Skin for " + gameObject().name() + " updated from " +
                          (r->Skin ? r->Skin->name() : std::string("null")));
        if (image) {
            image->SetSprite(*r->GraphicSprite);
            image->SetColor(r->GraphicColor);
        }
    }
    // Marks the graphic as handled, whether the look went to the image or into the skin.
    _currentGraphic = _graphic;
}

void UISkinAB::Inject(engine::Container& container) {
    Construct(container.Resolve<ABManager>());
}

void UISkinAB::Construct(ABManager& abManager) {
    engine::Ref<UISkinManager> manager(gameObject().GetComponent<UISkinManager>());
    engine::Ref<UISkinAB> self(this);
    // The value may arrive after this object is gone, so the callback holds references and checks
    // both before touching a skin.
    abManager.GetValue(
        key,
        [manager, self](const RemoteValue& value) {
            UISkinAB* ab = self.Get();
            UISkinManager* m = manager.Get();
            if (!ab || !m) return;
            // A value containing containsValue selects testSkin; any other selects defaultSkin.
            m->SetSkin(value.Contains(ab->containsValue) ? ab->testSkin : ab->defaultSkin);
        },
        RemoteValue(std::string()));
}

}  // namespace game
