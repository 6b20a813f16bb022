#include "content/bonus_hud.h"

#include <cstdio>
#include <string>

#include "content/ui_build.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "events/speedup_area.h"
#include "ui/bonus_button.h"
#include "ui/icon_wiggle.h"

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

constexpr Color kCard{0.97f, 0.96f, 0.92f, 0.97f};
using ui_build::kTextDark;
constexpr Color kGold{1.0f, 0.78f, 0.18f, 1.0f};
constexpr Vec2 kSliderSize{340, 170};

struct OfferLook {
    const char* name;
    BonusButton::BonusType type;
    const char* icon;
    const char* title;
    // In the safe area, between the top bar and the upgrades, clear of the welcome card (0.64) and the
    // tester's Debug tab (0.56) at the same edge.
    float anchorY;
    float firstWait;      // [real s] before the first offer
    float interval;       // [real s] between offers
};

constexpr OfferLook kLooks[] = {
    {"BonusMoney", BonusButton::BonusType::Money, "emoji:1f4b0", "x2 money", 0.76f, 30, 90},
    {"BonusSpeed", BonusButton::BonusType::Speed, "emoji:23e9", "x2 speed", 0.36f, 60, 120},
    {"BonusBoom", BonusButton::BonusType::Boom, "emoji:1f476", "Baby boom", 0.46f, 45, 100},
};

// How long the player sees the bonus last: a speed bonus of `duration` game seconds runs half as long.
std::string LengthLabel(const BonusButton& b) {
    const float realSeconds = b.bonusType == BonusButton::BonusType::Speed ? b.duration / 2 : b.duration;
    const int seconds = static_cast<int>(realSeconds + 0.5f);
    char text[24];
    if (seconds % 60 == 0)
        std::snprintf(text, sizeof text, "%d min", seconds / 60);
    else
        std::snprintf(text, sizeof text, "%d s", seconds);
    return text;
}

BonusButton* BuildOffer(Transform* parent, const OfferLook& look) {
    // The root marks the screen's left edge; the slider moves out of it and back.
    GameObject* root = Rect(look.name, parent, {0, look.anchorY}, kSliderSize, {0, 0}, {0, 0.5f});
    auto* button = root->AddComponent<BonusButton>();
    button->bonusType = look.type;
    button->cooldown = look.firstWait;
    button->cooldownDuration = look.interval;
    button->requireInactive = true;

    GameObject* slider = Rect("Slider", &root->transform(), {0, 0.5f}, kSliderSize, {}, {0, 0.5f});
    slider->transform().SetLocalPosition(BonusButton::kHidden);
    Image(slider, "rounded", kCard);
    Transform* s = &slider->transform();
    Image(Rect("Icon", s, {0, 0.5f}, {120, 120}, {75, 10}), look.icon, Color::White(), false);
    UIText* title = Label(Rect("Title", s, {0, 0.5f}, {200, 60}, {240, 30}), look.title, 40, kTextDark, true);
    title->SetWordWrap(false);
    if (look.type == BonusButton::BonusType::Boom)
        button->valueText = Label(Rect("Value", s, {0, 0.5f}, {200, 56}, {240, -25}), "+1", 46,
                                  Color(0.85f, 0.25f, 0.45f, 1), true);
    else
        Label(Rect("Length", s, {0, 0.5f}, {200, 50}, {240, -25}), LengthLabel(*button), 36, kTextDark);

    // A badge on the top-right corner, clear of the title (the longest, "Baby boom", reaches the right edge).
    UIImage* ad = Image(Rect("AdIcon", s, {1, 1}, {76, 76}, {8, 14}), "emoji:1f3ac", Color::White(), false);
    ad->gameObject().AddComponent<IconWiggle>();
    button->adImage = ad;

    // The running bonus: a gold bar along the bottom that empties as its time runs out.
    GameObject* gold = Span("Gold", s, {0, 0}, {1, 0}, {-30, 22}, {0, 14}, {0.5f, 0});
    Image(gold, "", Color(0.2f, 0.2f, 0.22f, 0.5f), false);
    UIImage* fill = Image(Stretch("Fill", &gold->transform()), "", kGold, false);
    fill->SetType(UIImage::Type::Filled);
    fill->SetFillMethod(UIImage::FillMethod::Horizontal);
    fill->SetFillAmount(1);
    gold->SetActive(false);
    button->gold = gold;
    button->goldFill = fill;
    button->slider = slider;

    engine::Ref<BonusButton> ref(button);
    slider->AddComponent<engine::UIButton>()->onClick.AddListener([ref] {
        if (BonusButton* b = ref.Get()) b->OnClick();
    });
    return button;
}
}  // namespace

BonusHud::Offers BonusHud::BuildBonusButtons(Transform* parent) {
    Offers offers{};
    for (size_t i = 0; i < offers.size(); ++i) offers[i] = BuildOffer(parent, kLooks[i]);
    return offers;
}

SpeedupArea* BonusHud::BuildSpeedupArea(Transform* parent) {
    GameObject* zone = Stretch("SpeedupArea", parent);
    auto* area = zone->AddComponent<SpeedupArea>();
    Transform* z = &zone->transform();
    // Just above the upgrade buttons; labels take no presses.
    UIText* prompt = Label(Rect("Prompt", z, {0.5f, 0}, {760, 80}, {0, 380}), "Tap to speed up!", 52,
                           Color(1, 1, 1, 0), true);
    area->prompt = prompt;
    GameObject* wave = Rect("Shockwave", z, {0.5f, 0.5f}, {420, 420});
    Image(wave, "circle", Color(1, 1, 1, 0.3f), false);
    Image(Rect("Icon", &wave->transform(), {0.5f, 0.5f}, {150, 150}), "emoji:23e9", Color::White(), false);
    wave->SetActive(false);
    area->shockwave = wave;
    return area;
}

}  // namespace game
