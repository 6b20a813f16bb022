#include "app/screenshot_moment.h"

#include <vector>

#include "content/bubble_prefabs.h"
#include "debug/show_fps.h"
#include "economy/hud_link.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/options_panel.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "events/environmental_hazard.h"
#include "events/hazard_info.h"
#include "events/hero.h"
#include "events/hero_field.h"
#include "events/hunters.h"
#include "events/meteor.h"
#include "game/win_ui.h"
#include "population/poppable_bubble.h"
#include "ui/bonus_button.h"
#include "ui/ad_check.h"
#include "ui/buy_button.h"
#include "ui/game_mode_ui_view.h"
#include "ui/game_ui.h"
#include "ui/go_away_item.h"
#include "ui/news_flash.h"
#include "ui/summon_hero_button.h"

namespace game {
namespace {
// A tween that has ended leaves the scale at exactly its end value; a frame short of it is visibly less.
constexpr float kFullScale = 0.9999f;

// Shown at full size: active, its show tween over and its scale at 1.
bool FullyShown(const GameModeUIView& view) {
    return view.isActiveAndEnabled() && !view.tween().IsActive() &&
           view.transform().localScale().x >= kFullScale;
}

// Whether every canvas from the element up to its root is enabled (a disabled nested canvas hides its
// subtree).
bool CanvasesEnabled(const engine::GameObject& object) {
    for (const engine::Transform* t = &object.transform(); t; t = t->parent())
        if (const auto* canvas = t->gameObject().GetComponent<engine::Canvas>())
            if (!canvas->enabled()) return false;
    return true;
}

// Whether any visible picture or label of the interface covers the screen point.
bool BehindInterface(const engine::Scene& scene, engine::Vec2 point) {
    std::vector<engine::UIImage*> images;
    scene.FindObjectsOfType(images);
    for (const engine::UIImage* image : images)
        if (image->enabled() && image->color().a > 0.02f && CanvasesEnabled(image->gameObject()) &&
            image->rectTransform().ContainsScreenPoint(point))
            return true;
    std::vector<engine::UIText*> labels;
    scene.FindObjectsOfType(labels);
    for (const engine::UIText* label : labels)
        if (label->enabled() && !label->plainText().empty() && CanvasesEnabled(label->gameObject()) &&
            label->rectTransform().ContainsScreenPoint(point))
            return true;
    return false;
}

std::optional<MomentFocus> TutorialMoment(const engine::Scene& scene) {
    const GameUI* ui = scene.FindObjectOfType<GameUI>();
    if (!ui || !FullyShown(*ui)) return std::nullopt;
    const BuyButton* button = ui->matingSpeed.Get();
    const engine::GameObject* hint = ui->tutorials[GameUI::kHintMating].Get();
    if (!button || !hint || !hint->activeInHierarchy()) return std::nullopt;
    if (!button->isActiveAndEnabled() || !CanvasesEnabled(button->gameObject())) return std::nullopt;
    if (button->transform().localScale().x < kFullScale) return std::nullopt;  // still popping in
    const auto* rect = button->gameObject().GetComponent<engine::RectTransform>();
    if (!rect) return std::nullopt;
    return MomentFocus{rect->ScreenCenter()};
}

std::optional<MomentFocus> BubbleMoment(const engine::Scene& scene) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return std::nullopt;
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    std::vector<PoppableBubble*> bubbles;
    scene.FindObjectsOfType(bubbles);
    for (const PoppableBubble* bubble : bubbles) {
        const engine::GameObject& object = bubble->gameObject();
        if (!bubble->grown() || object.name() != "BirthBubble") continue;
        const auto* pick = object.GetComponent<engine::SphereCollider>();
        const engine::Transform& t = object.transform();
        // The pick sphere is centred on the ball (it also reaches down to the bubble's origin).
        const engine::Vec3 centre = pick ? t.TransformPoint(pick->center()) : t.position();
        const engine::Vec3 middle = camera->WorldToScreenPoint(centre);
        if (middle.z <= 0) continue;
        const engine::Vec3 rim = camera->WorldToScreenPoint(
            centre + camera->transform().up() * (BubblePrefabs::kBirthBubbleRadius * t.localScale().y));
        const float r = engine::Vec2::Distance({middle.x, middle.y}, {rim.x, rim.y});
        if (middle.x - r < 0 || middle.y - r < 0 || middle.x + r > width || middle.y + r > height) continue;
        const engine::Vec2 focus{middle.x, middle.y};
        if (BehindInterface(scene, focus)) continue;
        return MomentFocus{focus};
    }
    return std::nullopt;
}

std::optional<MomentFocus> PeopleMoment(const engine::Scene& scene, int population, int people) {
    if (population < people) return std::nullopt;
    const GameUI* ui = scene.FindObjectOfType<GameUI>();
    if (!ui || !FullyShown(*ui)) return std::nullopt;
    if (const GoAwayItem* card = ui->welcome.Get(); card && card->gameObject().activeInHierarchy())
        return std::nullopt;
    return MomentFocus{HudLink::Playfield().center()};
}

std::optional<MomentFocus> WinMoment(const engine::Scene& scene) {
    const WinUI* win = scene.FindObjectOfType<WinUI>();
    if (!win || !FullyShown(*win)) return std::nullopt;
    const engine::UIText* headline = win->countryText();
    if (!headline || headline->plainText().empty() || !headline->isActiveAndEnabled()) return std::nullopt;
    return MomentFocus{headline->rectTransform().ScreenCenter()};
}
// An ImGui window that sizes itself is drawn from its second frame on; a third leaves a margin.
constexpr int kPanelSettledFrames = 3;

std::optional<MomentFocus> DebugMoment(const engine::Scene& scene) {
    const engine::OptionsPanel& panel = engine::OptionsPanel::Instance();
    if (!panel.open() || panel.framesShown() < kPanelSettledFrames) return std::nullopt;
    const ShowFps* fps = scene.FindObjectOfType<ShowFps>();
    if (!fps || fps->text().empty()) return std::nullopt;
    return MomentFocus{panel.shownRect().center()};
}

std::optional<MomentFocus> NewsMoment() {
    const NewsFlash* flash = NewsFlash::instance();
    if (!flash || !flash->displaying() || !flash->textContainer) return std::nullopt;
    const engine::GameObject& box = *flash->textContainer;
    if (!box.activeInHierarchy() || box.transform().localScale().x < kFullScale) return std::nullopt;
    const SummonHeroButton* hero = flash->heroButton.Get();
    if (!flash->image || flash->image->sprite().empty() || !hero || !hero->isActiveAndEnabled()) return std::nullopt;
    return MomentFocus{flash->image->rectTransform().ScreenCenter()};
}

// A hazard grown in, on screen and not behind the interface.
std::optional<MomentFocus> HazardMoment(const engine::Scene& scene) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera || (NewsFlash::instance() && NewsFlash::instance()->displaying())) return std::nullopt;
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    for (const HazardInfo* h : HazardInfo::Live()) {
        const engine::GameObject& object = h->gameObject();
        if (!object.activeInHierarchy() || h->struck || object.transform().localScale().x < 0.5f) continue;
        // The kinds that read at the start-up zoom: a storm, a UFO, a meteor's impact.
        const Meteor* m = object.GetComponent<Meteor>();
        if (m ? !m->landed() : !object.GetComponent<EnvironmentalHazard>() && !object.GetComponent<UFO>()) continue;
        const engine::GameObject* pivot = h->visualPivot ? h->visualPivot.Get() : &object;
        const engine::Vec3 p = camera->WorldToScreenPoint(pivot->transform().position());
        if (p.z <= 0 || p.x < 0.1f * width || p.x > 0.9f * width || p.y < 0.2f * height || p.y > 0.8f * height)
            continue;
        const engine::Vec2 focus{p.x, p.y};
        if (BehindInterface(scene, focus)) continue;
        return MomentFocus{focus};
    }
    return std::nullopt;
}

// A bonus offer slid in and at rest, with the play HUD at full size and nothing modal over it.
std::optional<MomentFocus> BonusMoment(const engine::Scene& scene) {
    if (NewsFlash::instance() && NewsFlash::instance()->displaying()) return std::nullopt;
    const GameUI* ui = scene.FindObjectOfType<GameUI>();
    if (!ui || !FullyShown(*ui)) return std::nullopt;
    if (const GoAwayItem* card = ui->welcome.Get(); card && card->gameObject().activeInHierarchy())
        return std::nullopt;
    std::vector<BonusButton*> offers;
    scene.FindObjectsOfType(offers);
    for (const BonusButton* b : offers) {
        const engine::GameObject* slider = b->slider.Get();
        if (!b->visible() || !slider || !slider->activeInHierarchy()) continue;
        if (!(slider->transform().localPosition() == BonusButton::kShown)) continue;  // still sliding
        if (b->transform().localScale().x < kFullScale) continue;                       // mid-bounce
        const auto* rect = slider->GetComponent<engine::RectTransform>();
        if (rect) return MomentFocus{rect->ScreenCenter()};
    }
    return std::nullopt;
}

// Where a world point shows, when it is in the middle of the window (not at its sides, where the HUD and the
// offers are, nor in the lowest part, just over the upgrade buttons) and no interface covers it.
std::optional<engine::Vec2> InView(const engine::Scene& scene, engine::Vec3 world) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return std::nullopt;
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    const engine::Vec3 p = camera->WorldToScreenPoint(world);
    if (p.z <= 0 || p.x < 0.15f * width || p.x > 0.85f * width || p.y < 0.2f * height || p.y > 0.7f * height)
        return std::nullopt;
    const engine::Vec2 focus{p.x, p.y};
    if (BehindInterface(scene, focus)) return std::nullopt;
    return focus;
}

bool ModalUp() {
    const AdCheck* check = AdCheck::Instance();
    return (check && check->visible()) || (NewsFlash::instance() && NewsFlash::instance()->displaying());
}

// A flying hero on its pass, it and its bubble in view.
std::optional<MomentFocus> HeroMoment(const engine::Scene& scene) {
    if (ModalUp()) return std::nullopt;
    std::vector<Hero*> heroes;
    scene.FindObjectsOfType(heroes);
    for (const Hero* hero : heroes) {
        const engine::GameObject* bubble = hero->bubble.Get();
        if (hero->phase() != Hero::Phase::Crossing || !bubble || !bubble->activeInHierarchy()) continue;
        if (!InView(scene, hero->transform().position())) continue;
        if (std::optional<engine::Vec2> at = InView(scene, bubble->transform().position())) return MomentFocus{*at};
    }
    return std::nullopt;
}

// A beam drawn onto its target, or cupid just after a cast (its hearts and the spells' hearts), in view.
std::optional<MomentFocus> FieldMoment(const engine::Scene& scene) {
    if (ModalUp()) return std::nullopt;
    std::vector<BeamLine*> beams;
    scene.FindObjectsOfType(beams);
    for (const BeamLine* beam : beams) {
        if (!beam->shown() || engine::Vec3::Distance(beam->from(), beam->to()) < 1) continue;
        if (!InView(scene, beam->from())) continue;
        if (std::optional<engine::Vec2> at = InView(scene, beam->to())) return MomentFocus{*at};
    }
    std::vector<CupidField*> cupids;
    scene.FindObjectsOfType(cupids);
    for (const CupidField* cupid : cupids) {
        // The spell's hearts last a second from the cast.
        if (!cupid->enabled() || cupid->casts() == 0 || cupid->cooldown() < cupid->cooldownDuration - 0.8f) continue;
        if (std::optional<engine::Vec2> at = InView(scene, cupid->transform().position())) return MomentFocus{*at};
    }
    return std::nullopt;
}
}  // namespace

std::optional<MomentFocus> FindMoment(ScreenshotMoment moment, const engine::Scene& scene, int population,
                                      int people) {
    switch (moment) {
        case ScreenshotMoment::Tutorial:
            return TutorialMoment(scene);
        case ScreenshotMoment::Bubble:
            return BubbleMoment(scene);
        case ScreenshotMoment::Win:
            return WinMoment(scene);
        case ScreenshotMoment::Debug:
            return DebugMoment(scene);
        case ScreenshotMoment::People:
            return PeopleMoment(scene, population, people);
        case ScreenshotMoment::News:
            return NewsMoment();
        case ScreenshotMoment::Hazard:
            return HazardMoment(scene);
        case ScreenshotMoment::Bonus:
            return BonusMoment(scene);
        case ScreenshotMoment::Hero:
            return HeroMoment(scene);
        case ScreenshotMoment::Field:
            return FieldMoment(scene);
    }
    return std::nullopt;
}

}  // namespace game
