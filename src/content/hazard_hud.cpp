/*
 * Lays out the two places where the player can summon a hero: a news panel on a canvas of its own,
 * and a round button under a parent the caller supplies. Both put a SummonHeroButton beside a
 * UIButton and draw the hero with the same helper, so one component serves both places. The
 * builders only place objects and fill in the components' public fields; clicks are forwarded to
 * the components' OnClick.
 */
#include "content/hazard_hud.h"

#include <string>

#include "content/ui_build.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "framework/ui_haptic_populator.h"
#include "ui/news_flash.h"
#include "ui/summon_hero_button.h"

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
using ui_build::Stretch;

// The hero picture on a round plate, with the ad mark in its corner.
void HeroFace(SummonHeroButton* b, GameObject* plate, float size) {
    // All sizes follow from `size`: 140 gives a hero of 112 and an ad mark of 50.4, set 14 units
    // in from the plate's lower right corner; 170 gives 136, 61.2 and 17.
    Transform* t = &plate->transform();
    UIImage* ring = Image(Rect("Ring", t, {0.5f, 0.5f}, {size, size}), "", Color(1, 1, 1, 1), false);
    b->heroColoredImages.push_back(ring);
    b->heroImage = Image(Rect("Hero", t, {0.5f, 0.5f}, {size * 0.8f, size * 0.8f}), "emoji:1f9b8", Color::White(), false);
    b->adImage = Image(Rect("Ad", t, {1, 0}, {size * 0.36f, size * 0.36f}, {-size * 0.1f, size * 0.1f}),
                       "emoji:1f3ac", Color::White(), false);
}
}  // namespace

NewsFlash* HazardHud::BuildNewsFlash() {
    GameObject* canvas = GameObject::Create("NewsCanvas");
    canvas->AddComponent<engine::Canvas>()->SetSortingOrder(kNewsOrder);
    canvas->AddComponent<UIHapticPopulator>();
    GameObject* root = Stretch("NewsFlash", &canvas->transform());
    auto* flash = root->AddComponent<NewsFlash>();
    GameObject* box = Rect("Box", &root->transform(), {0.5f, 0.55f}, {940, 1040});
    Image(box, "", Color(0.97f, 0.96f, 0.93f, 0.97f), true);
    Transform* b = &box->transform();
    GameObject* banner = Rect("Banner", b, {0.5f, 1}, {940, 170}, {0, -85});
    Image(banner, "", Color(0.85f, 0.1f, 0.12f, 1), false);
    flash->topText = Label(Stretch("Top", &banner->transform()), "WARNING!", 96, Color::White(), true);
    // 198 down is the banner's height of 170 plus half the strap's 56, so the strap begins where
    // the banner ends. Change one and the other must follow.
    GameObject* strap = Rect("Strap", b, {0.5f, 1}, {940, 56}, {0, -198});
    Image(strap, "", Color(0.1f, 0.1f, 0.15f, 1), false);
    Label(Stretch("Breaking", &strap->transform()), "BREAKING NEWS", 40, Color(1, 0.85f, 0.2f, 1), true);
    flash->image = Image(Rect("Picture", b, {0.5f, 0.5f}, {300, 300}, {0, 110}), "", Color::White(), false);
    flash->bottomText = Label(Rect("Bottom", b, {0.5f, 0.5f}, {880, 140}, {0, -110}), "", 62,
                              ui_build::kTextDark, true);

    // Measured from the box's middle, this button spans -410 to 110 and the close button 130 to
    // 430, so 20 units part them inside the box's half width of 470.
    GameObject* summon = Rect("Summon", b, {0.5f, 0}, {520, 170}, {-150, 140});
    Image(summon, "", ui_build::kGreen, true);
    auto* button = summon->AddComponent<SummonHeroButton>();
    GameObject* face = Rect("Face", &summon->transform(), {0, 0.5f}, {150, 150}, {90, 0});
    HeroFace(button, face, 140);
    Label(Rect("Caption", &summon->transform(), {0.5f, 0.5f}, {330, 150}, {70, 0}), "Send hero!", 52,
          Color::White(), true);
    // The listener holds a Ref, not the raw pointer, and checks it on each click, so a click that
    // finds the component gone does nothing.
    engine::Ref<SummonHeroButton> bref(button);
    summon->AddComponent<engine::UIButton>()->onClick.AddListener([bref] {
        if (SummonHeroButton* s = bref.Get()) s->OnClick();
    });
    flash->heroButton = button;

    GameObject* close = Rect("Close", b, {0.5f, 0}, {300, 170}, {280, 140});
    Image(close, "", ui_build::kGrey, true);
    Label(Stretch("Caption", &close->transform()), "OK", 60, Color::White(), true);
    engine::Ref<NewsFlash> fref(flash);
    close->AddComponent<engine::UIButton>()->onClick.AddListener([fref] {
        if (NewsFlash* f = fref.Get()) f->OnClick();
    });
    flash->textContainer = box;
    return flash;
}

SummonHeroButton* HazardHud::BuildGlobalSummon(Transform* parent) {
    GameObject* o = Rect("GlobalSummon", parent, {1, 0.5f}, {220, 220}, {-140, 0});
    Image(o, "", Color(0.1f, 0.12f, 0.2f, 0.85f), true);
    auto* button = o->AddComponent<SummonHeroButton>();
    button->isGlobalInstance = true;
    // The radial fill is 220 wide and the face's ring 170, so a band of 25 units shows around the
    // face as progress.
    UIImage* progress = Image(Rect("Progress", &o->transform(), {0.5f, 0.5f}, {220, 220}), "",
                              Color(1, 0.85f, 0.2f, 1), false);
    progress->SetFillMethod(UIImage::FillMethod::Radial360);
    button->progressImage = progress;
    GameObject* face = Rect("Face", &o->transform(), {0.5f, 0.5f}, {180, 180});
    HeroFace(button, face, 170);
    engine::Ref<SummonHeroButton> bref(button);
    o->AddComponent<engine::UIButton>()->onClick.AddListener([bref] {
        if (SummonHeroButton* s = bref.Get()) s->OnClick();
    });
    return button;
}

}  // namespace game
