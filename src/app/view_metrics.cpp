/*
 * Projects people, bubbles and HUD buttons into window pixels through the main camera and turns
 * them into figures about the picture. MeasureView keeps nothing between calls, while
 * BubbleHudWatch::Check adds at most one to each of its two counters per call, so it has to run
 * once per frame for them to count frames. The two size a bubble differently: MeasureView takes
 * the pick sphere, the watch the drawn ball where there is one.
 */
#include "app/view_metrics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/render/figure_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "population/poppable_bubble.h"
#include "ui/game_ui.h"
#include "ui/go_away_item.h"

namespace game {
namespace {

bool InWindow(engine::Vec3 p) {
    return p.z > 0 && p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(engine::Screen::width()) &&
           p.y < static_cast<float>(engine::Screen::height());
}

// Pixels that a world length standing across the view at `at` covers.
float PixelsAcross(const engine::Camera& camera, engine::Vec3 at, float length) {
    const engine::Vec3 a = camera.WorldToScreenPoint(at);
    // Stepping along the camera's own up axis keeps both points at the same depth, so a tilted
    // camera does not foreshorten the length.
    const engine::Vec3 b = camera.WorldToScreenPoint(at + camera.transform().up() * length);
    return engine::Vec2::Distance({a.x, a.y}, {b.x, b.y});
}

// The ball of a bubble: its "Glass" child when it has one (the drawn sphere), else its pick sphere.
bool BallOf(const PoppableBubble& bubble, engine::Vec3& centre, float& radius) {
    const engine::GameObject& object = bubble.gameObject();
    std::vector<engine::Transform*> stack{const_cast<engine::Transform*>(&object.transform())};
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        if (t->gameObject().name() == "Glass") {
            centre = t->position();
            // The glass is scaled to its diameter, hence the half: a birth bubble's scale of 5.2
            // gives 2.6 while its parents stand at scale 1.
            radius = 0.5f * std::fabs(t->lossyScale().y);
            return true;
        }
        for (engine::Transform* c : t->children()) stack.push_back(c);
    }
    const auto* pick = object.GetComponent<engine::SphereCollider>();
    if (!pick) return false;
    centre = object.transform().TransformPoint(pick->center());
    // The pick radius is in local units, so the root's scale must be applied; fabs keeps a
    // mirrored scale from making it negative.
    radius = pick->radius() * std::fabs(object.transform().lossyScale().y);
    return true;
}

// One disabled canvas at any level hides the object, so the walk goes up to the root. An object
// with no canvas above it passes.
bool CanvasesEnabled(const engine::GameObject& object) {
    for (const engine::Transform* t = &object.transform(); t; t = t->parent())
        if (const auto* canvas = t->gameObject().GetComponent<engine::Canvas>())
            if (!canvas->enabled()) return false;
    return true;
}

// A button of the play HUD (the upgrades, the toggles), not of a pop-up or the welcome card, standing in
// its place: while the HUD grows in from the middle of the screen (each time play starts) or a button
// pops in, it is in motion, not yet on the bar.
bool HudButton(const engine::UIButton& button) {
    if (button.gameObject().GetComponent<GoAwayItem>()) return false;
    if (button.transform().localScale().x < 0.99f) return false;
    // The nearest GameUI above decides, and a button with none above it is not part of the HUD.
    for (const engine::Transform* t = &button.transform(); t; t = t->parent())
        if (const GameUI* ui = t->gameObject().GetComponent<GameUI>())
            return ui->transform().localScale().x >= 0.99f;
    return false;
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap: 0..10 beside
// 10..20 fails on 10 < 10.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

}  // namespace

std::optional<engine::Rect> BubbleScreenRect(const engine::Camera& camera, const PoppableBubble& bubble) {
    engine::Vec3 centre;
    float radius = 0;
    if (!BallOf(bubble, centre, radius)) return std::nullopt;
    const engine::Vec3 middle = camera.WorldToScreenPoint(centre);
    if (middle.z <= 0) return std::nullopt;
    // The result is the square around the ball's disc, so a button that reaches only into a corner
    // of it still counts as an overlap.
    const float r = PixelsAcross(camera, centre, radius);
    return engine::Rect::MinMax(middle.x - r, middle.y - r, middle.x + r, middle.y + r);
}

ViewSizes MeasureView(const engine::Scene& scene) {
    ViewSizes sizes;
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return sizes;
    std::vector<float> heights;
    for (const engine::FigureRenderer* f : engine::FigureRenderer::enabledFigures()) {
        if (!f->gameObject().activeInHierarchy()) continue;
        if (f->form() != engine::FigureForm::Man && f->form() != engine::FigureForm::Woman) continue;
        const engine::Transform& t = f->transform();
        const float h = engine::FigureRenderer::kAdultHeight * std::fabs(t.lossyScale().y);
        // The height is taken along the world's up axis, so the camera's tilt shortens it just as
        // the player sees it. Feet and head must both be in the window, or the figure is left out.
        const engine::Vec3 foot = camera->WorldToScreenPoint(t.position());
        const engine::Vec3 head = camera->WorldToScreenPoint(t.position() + engine::Vec3{0, h, 0});
        if (!InWindow(foot) || !InWindow(head)) continue;
        heights.push_back(engine::Vec2::Distance({foot.x, foot.y}, {head.x, head.y}));
    }
    if (!heights.empty()) {
        // With an even count this picks the upper of the two middle values: 10, 20, 30, 40 gives
        // index 2, so 30. nth_element puts just that one in its sorted place, which is enough
        // here.
        const auto mid = heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2);
        std::nth_element(heights.begin(), mid, heights.end());
        sizes.medianPersonPx = *mid;
    }
    std::vector<PoppableBubble*> bubbles;
    scene.FindObjectsOfType(bubbles);
    for (const PoppableBubble* b : bubbles) {
        if (!b->grown()) continue;
        const auto* pick = b->gameObject().GetComponent<engine::SphereCollider>();
        if (!pick) continue;
        const engine::Transform& t = b->transform();
        const engine::Vec3 centre = t.TransformPoint(pick->center());
        // Only the centre has to be in the window; a bubble cut off by the edge still counts with
        // its full radius.
        if (!InWindow(camera->WorldToScreenPoint(centre))) continue;
        const double r = PixelsAcross(*camera, centre, pick->radius() * std::fabs(t.lossyScale().y));
        // The test asks whether a value is present, not whether it is nonzero, so the first bubble
        // sets the minimum.
        sizes.minBubblePx = sizes.minBubblePx ? std::min(*sizes.minBubblePx, r) : r;
    }
    return sizes;
}

void BubbleHudWatch::Check(const engine::Scene& scene) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    std::vector<PoppableBubble*> bubbles;
    scene.FindObjectsOfType(bubbles);
    std::vector<engine::Rect> balls;
    for (const PoppableBubble* b : bubbles)
        if (b->grown())
            if (auto r = BubbleScreenRect(*camera, *b)) balls.push_back(*r);
    if (balls.empty()) return;
    // Counted before the buttons are looked at, so overlapFrames_ can never exceed bubbleFrames_.
    ++bubbleFrames_;
    std::vector<engine::UIButton*> buttons;
    scene.FindObjectsOfType(buttons);
    for (const engine::UIButton* button : buttons) {
        if (!button->isActiveAndEnabled() || !HudButton(*button) || !CanvasesEnabled(button->gameObject())) continue;
        const auto* rect = button->gameObject().GetComponent<engine::RectTransform>();
        if (!rect) continue;
        const engine::Rect area = rect->GetScreenRect();
        for (const engine::Rect& ball : balls)
            if (Overlap(ball, area)) {
                ++overlapFrames_;
                // Leaving at the first hit keeps it to one count per frame, however many balls and
                // buttons overlap.
                return;
            }
    }
}

}  // namespace game
