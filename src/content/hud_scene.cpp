/*
 * Creates the interface in code: the play HUD, the pop-ups with their settings, the ad card and,
 * through a second call, the win screen. A builder makes an object, adds its component and child
 * pictures and texts, then hands those children to the component's fields, which the component
 * works with from then on. HudScene carries the resulting pointers to the caller. Click handlers
 * that act on a component hold an engine::Ref and test it on the click. Order matters: GameUI must
 * exist before the top bar is built, and the vibration switch before the settings button, while
 * later siblings show over earlier ones.
 */
#include "content/hud_scene.h"

#include <array>
#include <string>

#include "content/bonus_hud.h"
#include "content/ui_skins.h"
#include "economy/hud_link.h"
#include "content/hazard_hud.h"
#include "content/hero_prefabs.h"
#include "content/ui_build.h"
#include "economy/offline_earnings.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "framework/haptic_toggle_button.h"
#include "framework/ui_haptic_populator.h"
#include "game/win_ui.h"
#include "ui/ad_card_view.h"
#include "ui/ad_check.h"
#include "ui/bonus_button.h"
#include "ui/buy_button.h"
#include "ui/summon_hero_button.h"
#include "ui/confetti.h"
#include "ui/frame_rate_setter.h"
#include "ui/game_sounds.h"
#include "ui/game_ui.h"
#include "ui/go_away_item.h"
#include "ui/icon_wiggle.h"
#include "ui/money_gain_popup.h"
#include "ui/settings_panel.h"
#include "ui/ui_safe_area_scaler.h"
#include "ui/ui_skin.h"

namespace game {
namespace {
using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::UIImage;
using engine::UIText;
using engine::Vec2;
using ui_build::Image;
using ui_build::Label;
using ui_build::Rect;
using ui_build::Span;
using ui_build::Stretch;

constexpr Color kPanelDark{0.05f, 0.07f, 0.15f, 0.55f};
using ui_build::kCardLight;
using ui_build::kGreen;
using ui_build::kGrey;
using ui_build::kTextDark;
// Laid over the full screen behind a pop-up's card. Its image keeps the default of taking presses,
// so taps beside the card don't reach the HUD.
constexpr Color kDim{0.0f, 0.0f, 0.0f, 0.6f};

// A square picture. The final false keeps it from taking presses, so an icon lying on a button
// leaves the click to the plate beneath.
UIImage* Icon(const char* name, Transform* parent, Vec2 anchor, float size, Vec2 position,
              const char* sprite) {
    return Image(Rect(name, parent, anchor, {size, size}, position), sprite, Color::White(), false);
}

// Gives the picture its look from `slot` of the HUD's current skin (and teaches a skin without one the look
// it has now).
UIImage* Skinned(UIImage* image, UISkinGraphic slot) {
    // The slot is set before OnValidate because that call works with it. The image must already
    // have its final sprite and colour here, since these become the look of a skin that has none
    // for the slot.
    auto* skinned = image->gameObject().AddComponent<UISkinImage>();
    skinned->_graphic = slot;
    skinned->OnValidate();
    return image;
}

// A plain button: a coloured plate and a caption; `onClick` runs on each click.
template <class F>
GameObject* Button(const char* name, Transform* parent, Vec2 anchor, Vec2 size, Vec2 position, Color color,
                   const char* caption, F onClick) {
    // The returned object is the plate itself, so callers can hang an icon on it or fetch its
    // UIButton or caption afterwards. The plate's image takes the press; the handler is moved into
    // the button's listener.
    GameObject* o = Rect(name, parent, anchor, size, position);
    Image(o, "", color);
    o->AddComponent<engine::UIButton>()->onClick.AddListener(std::move(onClick));
    Label(Stretch("Caption", &o->transform()), caption, 50, Color::White(), true);
    return o;
}

// Has no parent, so it is a root object of the scene. The sorting order alone places it among the
// other canvases, which is why the orders come from HudScene's constants.
GameObject* RootCanvas(const char* name, int order) {
    GameObject* o = GameObject::Create(name);
    o->AddComponent<engine::Canvas>()->SetSortingOrder(order);
    return o;
}

// A canvas of the game's own interface: every button built under it vibrates on click.
GameObject* InterfaceCanvas(const char* name, int order) {
    // The ad canvas is made with RootCanvas directly and so gets no populator: its Close button
    // stays outside the click vibration.
    GameObject* o = RootCanvas(name, order);
    o->AddComponent<UIHapticPopulator>();
    return o;
}

// ---- The play HUD ----

// The player's vibration switch, in the top-right corner across from the money: the vibrating phone, crossed
// out while haptics are off.
HapticToggleButton* BuildHapticToggle(Transform* topBar) {
    // Anchor and pivot are both the top-right corner, so the offset runs from the bar's right
    // edge: the switch covers 30 to 140 units in from it. The settings button relies on this to
    // stand beside it.
    GameObject* o = Rect("HapticToggle", topBar, {1, 1}, {110, 110}, {-30, 0}, {1, 1});
    Skinned(Image(o, "", kPanelDark), UISkinGraphic::SidebarBtnBackground);
    auto* clickable = o->AddComponent<engine::UIButton>();
    auto* toggle = o->AddComponent<HapticToggleButton>();
    Icon("Icon", &o->transform(), {0.5f, 0.5f}, 84, {}, "emoji:1f4f3");
    toggle->cross = &Icon("Cross", &o->transform(), {0.5f, 0.5f}, 96, {}, "emoji:274c")->gameObject();
    toggle->cross->SetActive(false);
    // The handler keeps a Ref, not the raw pointer, and does nothing when Get returns null. The
    // other builders' handlers follow the same pattern.
    engine::Ref<HapticToggleButton> ref(toggle);
    clickable->onClick.AddListener([ref] {
        if (HapticToggleButton* t = ref.Get()) t->ToggleHaptics();
    });
    return toggle;
}

// Needs hud.gameUI to be set already, as it is dereferenced at once. Fills GameUI's money,
// population, progress and births fields and hud.hapticToggle, and returns the bar so that its
// lower edge can bound the playfield.
GameObject* BuildTopBar(HudScene& hud, Transform* safeArea) {
    GameUI& ui = *hud.gameUI;
    // Spans the safe area's width, 330 tall and 20 below its top, so it ends 350 units down. The
    // money pop-up's start position repeats that 350; change both together.
    GameObject* bar = Span("TopBar", safeArea, {0, 1}, {1, 1}, {0, 330}, {0, -20}, {0.5f, 1});
    Transform* t = &bar->transform();

    GameObject* moneyFrame = Rect("MoneyFrame", t, {0, 1}, {330, 110}, {30, 0}, {0, 1});
    Image(moneyFrame, "", kPanelDark, false);
    UIImage* coin = Skinned(Icon("CoinIcon", &moneyFrame->transform(), {0, 0.5f}, 96, {58, 0}, "emoji:1f4b0"),
                            UISkinGraphic::CurrencyMoney);
    ui.coinTarget = &coin->gameObject();
    // The size is relative to the frame: 330 - 120 leaves 210 units, and the shift of 55 puts them
    // at 115 to 325 from the left. The coin, 96 wide and centred at 58, ends at 106, so text and
    // coin don't overlap.
    GameObject* moneyText = Span("Money", &moneyFrame->transform(), {0, 0}, {1, 1}, {-120, 0}, {55, 0});
    ui.money = Label(moneyText, "0", 60, Color::White(), true);
    ui.money->SetAlignment(engine::TextAnchor::MiddleLeft);

    hud.hapticToggle = BuildHapticToggle(t);

    GameObject* counterFrame = Rect("PopulationFrame", t, {0.5f, 1}, {320, 120}, {0, 0}, {0.5f, 1});
    Image(counterFrame, "", kPanelDark, false);
    Skinned(Icon("PeopleIcon", &counterFrame->transform(), {0, 0.5f}, 90, {60, 0}, "emoji:1f46b"),
            UISkinGraphic::CurrencyPop);
    GameObject* count = Span("WorkerCount", &counterFrame->transform(), {0, 0}, {1, 1}, {-110, 0}, {50, 0});
    ui.workerCount = Label(count, "0", 64, Color::White(), true);

    GameObject* barBack = Rect("ProgressBar", t, {0.5f, 1}, {760, 60}, {0, -145}, {0.5f, 1});
    Skinned(Image(barBack, "", kPanelDark, false), UISkinGraphic::ProgressBarFrame);
    UIImage* fill =
        Skinned(Image(Stretch("Fill", &barBack->transform(), {6, 6}), "", kGreen, false), UISkinGraphic::ProgressBarBackground);
    // The fill amount works only for a Filled image, so the type is set along with it. It starts
    // at 0 to agree with the "0.0%" text laid over it.
    fill->SetType(UIImage::Type::Filled);
    fill->SetFillMethod(UIImage::FillMethod::Horizontal);
    fill->SetFillAmount(0);
    ui.progressSlider = fill;
    ui.progressText = Label(Stretch("ProgressText", &barBack->transform()), "0.0%", 40, Color::White(), true);

    GameObject* births = Rect("BirthsPerSecond", t, {0.5f, 1}, {420, 64}, {30, -215}, {0.5f, 1});
    Icon("BirthsIcon", &births->transform(), {0, 0.5f}, 60, {-10, 0}, "emoji:1f476");
    ui.babiesPerSecond = Label(Stretch("Text", &births->transform()), "0 /s", 42, Color::White(), true);
    return bar;
}

// What differs between the upgrade buttons. `anchorX` is a fraction of the row's width, not units,
// and is used again to place the matching tutorial hint over its button.
struct ButtonLook {
    const char* name;
    const char* title;
    const char* icon;
    float anchorX;
    UISkinGraphic iconSlot;
};

// Children are added from back to front: ad background, icon and texts, price tag, ad icon, then
// the grey cover, the flash and the burst over them. Moving a child changes what covers what. The
// overlays don't take presses, so the click still reaches the plate.
BuyButton* BuildBuyButton(Transform* row, const ButtonLook& look) {
    GameObject* o = Rect(look.name, row, {look.anchorX, 0}, {320, 320}, {0, 0}, {0.5f, 0});
    // A canvas of its own, so that the tutorial can hide it without touching its state.
    o->AddComponent<engine::Canvas>();
    Skinned(Image(o, "", kCardLight), UISkinGraphic::UpgradeBackground);
    auto* clickable = o->AddComponent<engine::UIButton>();
    auto* button = o->AddComponent<BuyButton>();
    Transform* t = &o->transform();

    UIImage* adBg = Image(Stretch("AdBackground", t), "", Color(1.0f, 0.72f, 0.2f, 1), false);
    // Only the image is switched off, not its object. The ad icon below is treated the same way,
    // so its IconWiggle stays on an active object while the picture is hidden.
    adBg->SetEnabled(false);
    Skinned(Icon("Icon", t, {0.5f, 1}, 130, {0, -85}, look.icon), look.iconSlot);
    Label(Rect("Title", t, {0.5f, 1}, {300, 50}, {0, -180}), look.title, 38, kTextDark, true);
    // The first text comes from BuyButton's own LevelLabel, so the wording of the level is kept in
    // one place.
    button->levelText =
        Label(Rect("Level", t, {0.5f, 1}, {300, 44}, {0, -215}), BuyButton::LevelLabel(0), 36, kTextDark);

    GameObject* priceTag = Rect("PriceTag", t, {0.5f, 0}, {280, 70}, {0, 16}, {0.5f, 0});
    Image(priceTag, "", kGreen, false);
    Skinned(Icon("Coin", &priceTag->transform(), {0, 0.5f}, 56, {40, 0}, "emoji:1f4b0"), UISkinGraphic::CurrencyMoney);
    button->costText = Label(Span("Cost", &priceTag->transform(), {0, 0}, {1, 1}, {-70, 0}, {30, 0}), "0", 40,
                             Color::White(), true);
    button->priceTag = priceTag;

    UIImage* adIcon = Icon("AdIcon", t, {0.5f, 0}, 70, {0, 50}, "emoji:1f3ac");
    adIcon->gameObject().AddComponent<IconWiggle>();
    adIcon->SetEnabled(false);
    button->adIcon = adIcon;
    button->adBg = adBg;

    // `gray` is a list, so the cover is appended to it rather than assigned. The flash after it
    // starts with alpha 0: it is present but invisible until its alpha is raised.
    button->gray.push_back(Image(Stretch("Gray", t), "", Color(0.2f, 0.2f, 0.22f, 0.55f), false));
    UIImage* flash = Image(Stretch("BuyFlash", t), "", Color(1, 1, 1, 0), false);
    button->buyFlash = flash;
    GameObject* burst = Rect("BuyBurst", t, {0.5f, 0.5f}, {220, 220});
    Image(burst, "emoji:2728", Color::White(), false);
    burst->SetActive(false);
    button->buy = burst;

    engine::Ref<BuyButton> ref(button);
    clickable->onClick.AddListener([ref] {
        if (BuyButton* b = ref.Get()) b->OnClick();
    });
    return button;
}

// A hint above a point: its text may sit off to the side (`position.x`) to stay on screen while the finger
// points straight down at the anchor.
GameObject* BuildHint(Transform* parent, Vec2 anchor, Vec2 position, const char* text, const char* finger) {
    // The pivot is the bottom centre, so `position` is where the box stands on. The finger is
    // moved back by -position.x: for the first button the box shifts 110 right and the finger 110
    // left, straight over the anchor. In an area 1080 wide that anchor is at 180, so a 520-wide
    // box would start at -80 unshifted and starts at 30 with the shift.
    GameObject* hint = Rect("TutorialHint", parent, anchor, {520, 250}, position, {0.5f, 0});
    Label(Rect("Text", &hint->transform(), {0.5f, 1}, {520, 110}, {0, -55}), text, 44, Color::White(), true);
    Icon("Finger", &hint->transform(), {0.5f, 0}, 120, {-position.x, 60}, finger);
    hint->SetActive(false);
    return hint;
}

void BuildPlayHud(HudScene& hud) {
    GameObject* canvas = InterfaceCanvas("HUD", HudScene::kHudOrder);
    // InterfaceCanvas has just added this component, so the lookup finds it.
    hud.hapticPopulator = canvas->GetComponent<UIHapticPopulator>();
    // The skins: the default one until the remote value picks one.
    auto* skins = canvas->AddComponent<UISkinManager>();
    // The current skin is set before the first Skinned call below, because that call's OnValidate
    // deals with the current skin. It also makes front() valid two lines on, which would be
    // undefined on an empty list.
    skins->_currentSkins = {UISkins::Default()};
    auto* skinAB = canvas->AddComponent<UISkinAB>();
    skinAB->defaultSkin = skins->_currentSkins.front();
    skinAB->testSkin = UISkins::Sunset();
    skinAB->key = UISkins::kRemoteKey;
    skinAB->containsValue = UISkins::kSunsetValue;
    GameObject* panel = Stretch("GameUI", &canvas->transform());
    auto* ui = panel->AddComponent<GameUI>();
    // Stored before BuildTopBar runs, which reads it from `hud`.
    hud.gameUI = ui;

    GameObject* safeArea = Stretch("SafeArea", &panel->transform());
    safeArea->AddComponent<UISafeAreaScaler>();
    Transform* safe = &safeArea->transform();
    hud.speedupArea = BonusHud::BuildSpeedupArea(safe);
    GameObject* topBar = BuildTopBar(hud, safe);
    // Both stand over the playfield: bubbles keep clear of them.
    HudLink::AddSidePanel(&HazardHud::BuildGlobalSummon(safe)->gameObject());
    hud.bonusButtons = BonusHud::BuildBonusButtons(safe);
    // The bonus offers are registered by their slider object, not by the button, so it is the
    // slider that bubbles keep clear of.
    for (BonusButton* offer : hud.bonusButtons) HudLink::AddSidePanel(offer->slider.Get());

    GameObject* welcome = Rect("Welcome", safe, {0.5f, 0.64f}, {880, 190});
    Image(welcome, "", Color(1, 1, 1, 0.92f));
    Label(Stretch("Text", &welcome->transform(), {20, 10}), "Welcome!", 58, kTextDark, true);
    auto* card = welcome->AddComponent<GoAwayItem>();
    engine::Ref<GoAwayItem> cardRef(card);
    // The whole card is the button: its image takes the tap anywhere on it. The card stays hidden
    // after building, and GameUI gets its GoAwayItem.
    welcome->AddComponent<engine::UIButton>()->onClick.AddListener([cardRef] {
        if (GoAwayItem* c = cardRef.Get()) c->OnClick();
    });
    welcome->SetActive(false);
    ui->welcome = card;

    // As tall as the buttons, 320. Their anchors at 1/6, 3/6 and 5/6 are the middles of three
    // equal parts: at a width of 1080 the centres are 180, 540 and 900, leaving 40 units between
    // neighbours.
    GameObject* row = Span("Upgrades", safe, {0, 0}, {1, 0}, {0, 320}, {0, 0}, {0.5f, 0});
    const std::array<ButtonLook, 3> looks{
        {{"MatingSpeed", "Mating speed", "emoji:1f498", 1.0f / 6, UISkinGraphic::UpgradeMatingSpeedIcon},
         {"BabyRate", "Baby rate", "emoji:1f476", 3.0f / 6, UISkinGraphic::UpgradeBabyRateIcon},
         {"Aging", "Aging", "emoji:23f3", 5.0f / 6, UISkinGraphic::UpgradeAgingSpeedIcon}}};
    ui->matingSpeed = BuildBuyButton(&row->transform(), looks[0]);
    ui->babyRate = BuildBuyButton(&row->transform(), looks[1]);
    ui->agingRate = BuildBuyButton(&row->transform(), looks[2]);
    // Takes the two bars that bound the playfield, top first, so both must have been built by now.
    HudLink::SetPlayfieldEdges(topBar, row);

    // The height of 330 is the row's 320 plus a gap of 10. The index into `looks` must match the
    // button the hint speaks of, as the anchor is taken from there.
    ui->tutorials[GameUI::kHintMating] =
        BuildHint(safe, {looks[0].anchorX, 0}, {110, 330}, "Buy mating speed!", "emoji:1f447");
    ui->tutorials[GameUI::kHintBabyRate] =
        BuildHint(safe, {looks[1].anchorX, 0}, {0, 330}, "Get more babies!", "emoji:1f447");
    ui->tutorials[GameUI::kHintAging] =
        BuildHint(safe, {looks[2].anchorX, 0}, {-110, 330}, "Grow up faster!", "emoji:1f447");
    ui->tutorials[GameUI::kHintPopping] =
        BuildHint(safe, {0.5f, 0.45f}, {0, 0}, "Tap the bubbles!", "emoji:1f446");

    // Last, so it shows over the rest: the "+N" of collected money, starting under the money counter
    // when there is no popped bubble to rise from.
    GameObject* gains = Stretch("MoneyGain", safe);
    auto* gain = gains->AddComponent<MoneyGainPopup>();
    UIText* gainText = Label(Rect("Text", &gains->transform(), {0.5f, 0.5f}, {420, 100}), "", 72,
                             Color(1.0f, 0.86f, 0.25f, 1), true);
    // Measured from the centre of a 1920-high layout: 960 is the top edge and 350 the top bar's
    // lower end. Taking off kRise lets the text finish its rise at 960 - 350 - 60 = 550; being 100
    // tall it then reaches 600, 10 below the bar's edge at 610.
    gain->Setup(gainText, {-300, 960 - 350 - MoneyGainPopup::kRise - 60});  // just under the top bar
    ui->moneyGain = gain;
}

// ---- Pop-ups ----

AdCheck* BuildAdCheck(Transform* canvas) {
    GameObject* root = Stretch("AdCheck", canvas);
    auto* check = root->AddComponent<AdCheck>();
    GameObject* panel = Stretch("Panel", &root->transform());
    Image(panel, "", kDim);
    GameObject* card = Rect("Card", &panel->transform(), {0.5f, 0.5f}, {860, 1000});
    Image(card, "", kCardLight);
    Transform* c = &card->transform();
    // Runs parallel to `spriteNames` below: the third picture belongs to kCupid, the fourth to
    // kBat. Add or reorder entries in both lists together, and keep kPictureCount in step, since a
    // too large count would leave null sprite names at the end.
    const std::array<const char*, HudScene::kPictureCount> pictures{
        "emoji:1f489", "emoji:1f3f9", "emoji:1f498", "emoji:1f987", "emoji:1f9b8", "emoji:1f381"};
    // The pictures are stacked on one spot of the card, so only one is meant to be seen at a time.
    for (const char* sprite : pictures)
        check->sprites.push_back(Icon("Picture", c, {0.5f, 1}, 300, {0, -210}, sprite));
    // The heroes ask for their picture by their name.
    check->spriteNames = {"Doctor", "Zombie hunter", HeroPrefabs::kCupid, HeroPrefabs::kBat, HeroPrefabs::kSuperHero,
                          "Bonus"};
    check->text = Label(Rect("Message", c, {0.5f, 0.5f}, {760, 220}, {0, -60}), "", 50, kTextDark, true);
    engine::Ref<AdCheck> ref(check);
    GameObject* accept = Button("Accept", c, {0.5f, 0}, {560, 140}, {0, 270}, kGreen, "Watch ad", [ref] {
        if (AdCheck* a = ref.Get()) a->Accept();
    });
    Icon("AdIcon", &accept->transform(), {0, 0.5f}, 90, {70, 0}, "emoji:1f3ac");
    Button("Decline", c, {0.5f, 0}, {560, 120}, {0, 110}, kGrey, "No, thanks", [ref] {
        if (AdCheck* a = ref.Get()) a->Decline();
    });
    // `panel` is the full-screen dim layer and `popUp` the card inside it, so hiding the panel
    // takes the card with it.
    check->panel = panel;
    check->popUp = card;
    return check;
}

OfflineEarnings* BuildOfflineEarnings(Transform* canvas) {
    GameObject* root = Stretch("OfflineEarnings", canvas);
    auto* offline = root->AddComponent<OfflineEarnings>();
    GameObject* popUp = Stretch("PopUp", &root->transform());
    Image(popUp, "", kDim);
    GameObject* card = Rect("Card", &popUp->transform(), {0.5f, 0.5f}, {860, 1060});
    Image(card, "", kCardLight);
    Transform* c = &card->transform();
    Icon("Moon", c, {0.5f, 1}, 220, {0, -160}, "emoji:1f319");
    UIText* time = Label(Rect("TimeText", c, {0.5f, 1}, {760, 160}, {0, -360}), "", 54, kTextDark, true);
    UIText* earned = Label(Rect("Earned", c, {0.5f, 0.5f}, {760, 120}, {0, -30}), "", 60, kGreen, true);
    engine::Ref<OfflineEarnings> ref(offline);
    // Both buttons lead to the same OnClick; the flag tells them apart, true for the ad button and
    // false for plain collecting.
    GameObject* yes = Button("YesButton", c, {0.5f, 0}, {560, 140}, {0, 290}, kGreen, "x3", [ref] {
        if (OfflineEarnings* o = ref.Get()) o->OnClick(true);
    });
    Icon("AdIcon", &yes->transform(), {0, 0.5f}, 90, {70, 0}, "emoji:1f3ac");
    GameObject* no = Button("NoButton", c, {0.5f, 0}, {560, 120}, {0, 120}, kGrey, "Collect", [ref] {
        if (OfflineEarnings* o = ref.Get()) o->OnClick(false);
    });
    // The arguments of each call share a type, so swapping yes and no, or earned and time, would
    // compile without a warning. Keep the order.
    offline->SetView(popUp, yes, no);
    offline->SetLabels(earned, time);
    return offline;
}

// The settings pop-up: a row per option (caption on the left, its "On"/"Off" plate on the right), then Done.
SettingsPanel* BuildSettings(Transform* canvas) {
    // The component sits on the root, which stays active, and only the child panel is hidden.
    // Hiding the root instead would put the component itself on an inactive object.
    GameObject* root = Stretch("Settings", canvas);
    auto* settings = root->AddComponent<SettingsPanel>();
    GameObject* panel = Stretch("Panel", &root->transform());
    Image(panel, "", kDim);
    GameObject* card = Rect("Card", &panel->transform(), {0.5f, 0.5f}, {900, 1100});
    Image(card, "", kCardLight);
    Transform* c = &card->transform();
    Icon("Gear", c, {0.5f, 1}, 110, {-190, -95}, "emoji:2699");
    Label(Rect("Title", c, {0.5f, 1}, {500, 110}, {60, -95}), "Settings", 72, kTextDark, true);
    engine::Ref<SettingsPanel> ref(settings);
    for (size_t i = 0; i < SettingsPanel::kOptionCount; ++i) {
        // The index is cast straight to an Option, so the options must be numbered from 0 without
        // gaps up to kOptionCount - 1. The same index picks the plate and text in the panel's
        // arrays.
        const auto option = static_cast<SettingsPanel::Option>(i);
        // Rows are 180 apart and 150 tall, so 30 units stay between them: the first is centred at
        // -260, the second at -440.
        GameObject* row = Rect("Option", c, {0.5f, 1}, {820, 150}, {0, -260 - 180 * static_cast<float>(i)});
        Image(row, "", Color(0.9f, 0.89f, 0.85f, 1));
        // The whole row is the switch, and `option` is captured by value, so each row keeps its
        // own after the loop has moved on.
        row->AddComponent<engine::UIButton>()->onClick.AddListener([ref, option] {
            if (SettingsPanel* s = ref.Get()) s->Toggle(option);
        });
        // In a row of 820 the caption is 560 wide, from 30 to 590. The plate, 190 wide and 20 in
        // from the right, starts at 610, just clear of it.
        UIText* caption = Label(Span("Caption", &row->transform(), {0, 0}, {1, 1}, {-260, 0}, {-100, 0}),
                                SettingsPanel::OptionLabel(option), 52, kTextDark, true);
        caption->SetAlignment(engine::TextAnchor::MiddleLeft);
        GameObject* plate = Rect("State", &row->transform(), {1, 0.5f}, {190, 110}, {-20, 0}, {1, 0.5f});
        settings->statePlate[i] = Image(plate, "", kGrey, false);
        settings->stateText[i] = Label(Stretch("Text", &plate->transform()), "Off", 54, Color::White(), true);
    }
    Button("Done", c, {0.5f, 0}, {520, 140}, {0, 100}, kGreen, "Done", [ref] {
        if (SettingsPanel* s = ref.Get()) s->Close();
    });
    settings->panel = panel;
    settings->card = card;
    panel->SetActive(false);
    return settings;
}

// The gear that opens the settings, beside the vibration switch.
void BuildSettingsButton(Transform* topBar, SettingsPanel* settings) {
    // The switch ends 140 units from the bar's right edge, so starting at 160 leaves a gap of 20.
    GameObject* o = Rect("SettingsButton", topBar, {1, 1}, {110, 110}, {-160, 0}, {1, 1});
    Image(o, "", kPanelDark);
    Icon("Icon", &o->transform(), {0.5f, 0.5f}, 84, {}, "emoji:2699");
    engine::Ref<SettingsPanel> ref(settings);
    o->AddComponent<engine::UIButton>()->onClick.AddListener([ref] {
        if (SettingsPanel* s = ref.Get()) s->Open();
    });
}

AdCardView* BuildAdCard() {
    GameObject* canvas = RootCanvas("AdCanvas", HudScene::kAdOrder);
    GameObject* root = Stretch("AdCard", &canvas->transform());
    auto* view = root->AddComponent<AdCardView>();

    GameObject* card = Stretch("Card", &root->transform());
    Image(card, "", Color(0.06f, 0.06f, 0.1f, 1));  // takes every press while an ad plays
    Transform* c = &card->transform();
    view->title = Label(Rect("Title", c, {0.5f, 0.7f}, {900, 120}), "", 64, Color::White(), true);
    Icon("Screen", c, {0.5f, 0.5f}, 360, {0, 40}, "emoji:1f4fa");
    view->countdown = Label(Rect("Countdown", c, {0.5f, 0.32f}, {900, 100}), "", 56, Color::White());
    // The click handler is empty because the view is given the UIButton itself on the next line.
    // Button merely requires a handler.
    GameObject* close = Button("Close", c, {1, 1}, {220, 110}, {-140, -100}, kGrey, "Close", [] {});
    view->closeButton = close->GetComponent<engine::UIButton>();
    // Only the card is hidden. The banner hangs on the root beside it, not under it, so it can
    // show while no card is up.
    card->SetActive(false);
    view->card = card;

    GameObject* banner = Span("Banner", &root->transform(), {0, 0}, {1, 0}, {0, 90}, {0, 0}, {0.5f, 0});
    Image(banner, "", Color(0.85f, 0.85f, 0.88f, 1));
    Label(Stretch("Text", &banner->transform()), "Advertisement", 36, kTextDark);
    banner->SetActive(false);
    view->banner = banner;
    return view;
}

}  // namespace

HudScene HudScene::Build() {
    // The play HUD comes first because the settings button is placed under the vibration switch's
    // parent, the top bar. That button also needs the settings panel, so it is added after the
    // pop-ups although it belongs to the HUD.
    HudScene hud;
    BuildPlayHud(hud);
    GameObject* popUps = InterfaceCanvas("PopUps", kPopUpOrder);
    hud.adCheck = BuildAdCheck(&popUps->transform());
    HazardHud::BuildNewsFlash();
    hud.offlineEarnings = BuildOfflineEarnings(&popUps->transform());
    hud.settings = BuildSettings(&popUps->transform());
    BuildSettingsButton(hud.hapticToggle->transform().parent(), hud.settings);
    hud.sounds = GameObject::Create("Sounds")->AddComponent<GameSounds>();
    hud.adCard = BuildAdCard();
    GameObject::Create("FrameRate")->AddComponent<FrameRateSetter>()->frameRate = kFrameRate;
    return hud;
}

// Not part of Build and not kept in HudScene: each call makes another canvas, and the returned
// WinUI is the caller's only handle from here.
WinUI* HudScene::BuildWinScreen() {
    GameObject* canvas = InterfaceCanvas("WinCanvas", kWinOrder);
    GameObject* panel = Stretch("WinPanel", &canvas->transform());
    // The country and its landmark stay in full view behind the celebration: the panel itself is clear
    // (it still takes the taps), only the headline sits on a card.
    Image(panel, "", Color(0.1f, 0.15f, 0.3f, 0.0f));
    Transform* p = &panel->transform();
    // Added before the headline and its card, so the confetti falls behind them and the text stays
    // readable.
    Stretch("Confetti", p)->AddComponent<Confetti>();
    Image(Rect("HeadlineCard", p, {0.5f, 0.78f}, {960, 340}), "", Color(0.1f, 0.15f, 0.3f, 0.82f), false);
    UIText* headline = Label(Rect("Headline", p, {0.5f, 0.78f}, {900, 300}), "", 100, Color::White(), true);
    auto* win = panel->AddComponent<WinUI>();
    win->SetCountryText(headline);
    engine::Ref<WinUI> winRef(win);
    GameObject* next = Button("NextButton", p, {0.5f, 0.16f}, {520, 180}, {}, Color(0.2f, 0.75f, 0.3f, 1),
                              "Next country", [winRef] {
                                  if (WinUI* w = winRef.Get()) w->OnClick();
                              });
    // Button gives its caption a size of 50. The caption is the only text under this button, so
    // the search by type finds it.
    next->GetComponentInChildren<UIText>()->SetFontSize(64);
    return win;
}

}  // namespace game
