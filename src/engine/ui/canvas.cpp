/*
 * Tracks the enabled canvases, scales root canvases to the screen and flattens their hierarchies
 * into one back-to-front list of graphics. OnEnable and OnDisable maintain the shared list;
 * GetRootCanvases filters and sorts it, and CollectGraphicsInDrawOrder fits each root before
 * walking its Transform tree. Layout queries on a RectTransform reach FitToScreen too, so it must
 * not call anything that syncs layout.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event_system.h"
#include "engine/ui/ui_graphic.h"

namespace engine {
namespace {
/// The enabled canvases; asked during teardown, and only ever mirrors live canvases.
struct EnabledCanvasesPart {
    std::vector<Canvas*> canvases;
};

std::vector<Canvas*>& EnabledCanvases() {
    return Context::Get<EnabledCanvasesPart>().canvases;
}
uint64_t g_nextEnableOrder = 1;

// Depth-first walk that appends an object's own graphics before its children's, which gives the
// painter's order. The canvas check needs its own loop first: a disabled canvas must hide the
// graphics on its own object as well, whatever order the components were added in.
void CollectUnder(const Transform& t, std::vector<UIGraphic*>& out) {
    const GameObject& object = t.gameObject();
    if (!object.activeInHierarchy() || object.destroyRequested()) return;
    for (const auto& c : object.components()) {
        if (c->destroyRequested()) continue;
        if (const Canvas* nested = dynamic_cast<const Canvas*>(c.get()); nested && !nested->enabled()) return;
    }
    for (const auto& c : object.components())
        if (auto* g = dynamic_cast<UIGraphic*>(c.get()); g && g->enabled() && !g->destroyRequested())
            out.push_back(g);
    for (const Transform* child : t.children()) CollectUnder(*child, out);
}
}  // namespace

void Canvas::SetReferenceResolution(Vec2 resolution) {
    if (!(resolution.x > 0) || !(resolution.y > 0) || !std::isfinite(resolution.x) ||
        !std::isfinite(resolution.y))
        throw std::invalid_argument("Canvas::SetReferenceResolution: both sides must be finite and > 0");
    reference_ = resolution;
}

void Canvas::SetMatchWidthOrHeight(float match) {
    // NaN fails both comparisons inside std::clamp and would come out unchanged, so it is turned
    // into 0 (width) first.
    match_ = std::isnan(match) ? 0.0f : std::clamp(match, 0.0f, 1.0f);
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

const Canvas* Canvas::rootCanvas() const {
    // The loop runs on to the top of the hierarchy instead of stopping at the first canvas, so the
    // last one found is the outermost.
    const Canvas* top = this;
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) top = c;
    return top;
}

RectTransform& Canvas::rectTransform() const {
    return RectTransform::Of(gameObject());
}

float Canvas::ComputeScale() const {
    const float wRatio = static_cast<float>(Screen::width()) / reference_.x;
    const float hRatio = static_cast<float>(Screen::height()) / reference_.y;
    switch (matchMode_) {
        case ScreenMatchMode::Expand:
            return std::min(wRatio, hRatio);
        case ScreenMatchMode::Shrink:
            return std::max(wRatio, hRatio);
        case ScreenMatchMode::MatchWidthOrHeight:
            // Blending logarithms treats doubling and halving alike: ratios 2 and 0.5 at match 0.5
            // give log2 values 1 and -1, their middle 0, and so scale 1, where a plain average
            // would give 1.25.
            return std::exp2(mathf::Lerp(std::log2(wRatio), std::log2(hRatio), match_));
    }
    return 1;
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    return root->ComputeScale();
}

void Canvas::FitToScreen() {
    if (!isRootCanvas()) return;
    // A 540 x 1200 screen with the default reference has ratios 0.5 and 0.625; Expand takes 0.5,
    // so the rectangle becomes 1080 x 2400 canvas units.
    const float s = ComputeScale();
    RectTransform& rt = rectTransform();
    // The fields are written directly because the anchor and pivot setters run SyncChain, which
    // calls FitToScreen again and would never end.
    rt.anchorMin_ = rt.anchorMax_ = Vec2{0, 0};
    rt.pivot_ = Vec2{0.5f, 0.5f};
    rt.sizeDelta_ = Screen::size() / s;
    Transform& t = transform();
    t.SetPosition(
        {static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.5f, 0});
    t.SetRotation(Quat::Identity());
    t.SetLocalScale({s, -s, s});
}

void Canvas::OnEnable() {
    // Each enable takes a new number, so switching a canvas off and on moves it in front of others
    // with the same sortingOrder.
    enableOrder_ = g_nextEnableOrder++;
    EnabledCanvases().push_back(this);
    UIEventSystem::Attach();
}

void Canvas::OnDisable() {
    auto& list = EnabledCanvases();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Canvas::GetRootCanvases(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : EnabledCanvases())
        if (c->isRootCanvas()) out.push_back(c);
    // The enable numbers differ between enabled canvases, so ties are settled fully and the result
    // doesn't depend on std::sort being unstable.
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder_ != b->sortingOrder_ ? a->sortingOrder_ < b->sortingOrder_
                                                    : a->enableOrder_ < b->enableOrder_;
    });
}

void Canvas::CollectGraphicsInDrawOrder(std::vector<UIGraphic*>& out) {
    static std::vector<Canvas*> roots;  // reused: the renderer asks every frame
    GetRootCanvases(roots);
    out.clear();
    for (Canvas* root : roots) {
        root->FitToScreen();
        CollectUnder(root->transform(), out);
    }
}

}  // namespace engine
