/*
 * Computes element rectangles from anchors, pivot and sizeDelta, and keeps each element's
 * localPosition in step with its parent's rectangle. Sizes are worked out on demand up the parent
 * chain, while positions live in the Transform and are corrected lazily by Sync, which compares
 * the anchor reference point with the one it stored last time. Position and screen queries
 * therefore call SyncChain before they read the Transform.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {
RectTransform* RectOf(const Transform* t) {
    return t ? t->gameObject().GetComponent<RectTransform>() : nullptr;
}

Vec2 Mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}
}  // namespace

RectTransform& RectTransform::Of(GameObject& object) {
    if (RectTransform* rt = object.GetComponent<RectTransform>()) return *rt;
    return *object.AddComponent<RectTransform>();
}

RectTransform* RectTransform::parentRect() const {
    return RectOf(transform().parent());
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* top = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) top = c;
    return top;
}

// With a 1080 x 1920 parent, anchors (0, 0) to (1, 1) and sizeDelta (-40, -40), the size is 1040 x
// 1880; a centred pivot puts the minimum corner at (-520, -940).
Rect RectTransform::RectWithin(Vec2 parentSize) const {
    const Vec2 size = Mul(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
    const Vec2 min{-pivot_.x * size.x, -pivot_.y * size.y};
    return {min.x, min.y, size.x, size.y};
}

Rect RectTransform::rect() const {
    const RectTransform* parent = parentRect();
    // Recurses up to the first ancestor whose parent has no RectTransform. There the parent size
    // counts as zero, so sizeDelta alone is the size.
    return RectWithin(parent ? parent->rect().size() : Vec2{});
}

Vec2 RectTransform::AnchorReference() const {
    const RectTransform* parent = parentRect();
    if (!parent) return {};
    const Rect pr = parent->rect();
    // In a 400-wide parent with a centred pivot (x from -200 to 200), anchors 0 to 1 and an own
    // pivot of 0.25 give anchor 0.25 and reference x -100.
    const Vec2 anchor = anchorMin_ + Mul(anchorMax_ - anchorMin_, pivot_);
    return pr.min() + Mul(pr.size(), anchor);
}

void RectTransform::Sync() const {
    Transform* parentTransform = transform().parent();
    Ref<GameObject> parent(parentTransform ? &parentTransform->gameObject() : nullptr);
    const Vec2 reference = AnchorReference();
    Transform& t = transform();
    Vec3 p = t.localPosition();
    // Keep anchoredPosition when the parent's rectangle changed under us, and across a re-parent that kept
    // the local placement (SetParent with worldPositionStays false). A re-parent that moved localPosition
    // kept the world placement instead, and that is what stays.
    const bool keepAnchored =
        synced_ && (syncedParent_ == parent || (p.x == syncedLocal_.x && p.y == syncedLocal_.y));
    // If a centred parent grows from 400 to 600 wide, an element anchored to its right edge sees
    // the reference go from 200 to 300, so local x 150 becomes 250 and the offset stays -50. The
    // first sync has nothing to compare with and takes the position as it stands.
    if (keepAnchored && !(reference == syncedReference_)) {
        p.x += reference.x - syncedReference_.x;
        p.y += reference.y - syncedReference_.y;
        t.SetLocalPosition(p);
    }
    syncedReference_ = reference;
    syncedParent_ = parent;
    syncedLocal_ = {p.x, p.y};
    synced_ = true;
}

void RectTransform::SyncChain() const {
    // The root's size is the base of the rectangles below it, so it is fitted first. The order of
    // the syncs after that doesn't matter: Sync changes positions only, and rect() reads none.
    if (Canvas* canvas = rootCanvas()) canvas->FitToScreen();
    for (const Transform* t = &transform(); t; t = t->parent())
        if (RectTransform* rt = RectOf(t)) rt->Sync();
}

Vec2 RectTransform::anchoredPosition() const {
    SyncChain();
    const Vec3 p = transform().localPosition();
    return Vec2{p.x, p.y} - syncedReference_;
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
    SyncChain();
    Transform& t = transform();
    Vec3 p = t.localPosition();
    p.x = syncedReference_.x + position.x;
    p.y = syncedReference_.y + position.y;
    t.SetLocalPosition(p);
    // Sync compares this after a re-parent; a stale value would make a kept local placement look
    // like a moved one.
    syncedLocal_ = {p.x, p.y};
}

void RectTransform::SetAnchorMin(Vec2 anchor) {
    SetAnchors(anchor, anchorMax_);
}
void RectTransform::SetAnchorMax(Vec2 anchor) {
    SetAnchors(anchorMin_, anchor);
}

void RectTransform::SetAnchors(Vec2 anchorMin, Vec2 anchorMax) {
    // Read before the anchors change: an element that was never synced takes its reference from
    // the anchors in force at that moment, so the offset must be measured against the old ones.
    // SetPivot follows the same order.
    const Vec2 kept = anchoredPosition();
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    SetAnchoredPosition(kept);
}

void RectTransform::SetPivot(Vec2 pivot) {
    const Vec2 kept = anchoredPosition();
    pivot_ = pivot;
    SetAnchoredPosition(kept);
}

void RectTransform::SetSizeDelta(Vec2 sizeDelta) {
    // Needs no sync, since an element's own size doesn't enter its anchor reference; children pick
    // the change up at their next Sync.
    sizeDelta_ = sizeDelta;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const RectTransform* parent = parentRect();
    const Vec2 parentSize = parent ? parent->rect().size() : Vec2{};
    // In a 400-wide parent with anchors 0.25 to 0.75 the span is 200, so asking for 300 stores a
    // sizeDelta of 100.
    if (axis == Axis::Horizontal)
        sizeDelta_.x = size - parentSize.x * (anchorMax_.x - anchorMin_.x);
    else
        sizeDelta_.y = size - parentSize.y * (anchorMax_.y - anchorMin_.y);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const bool vertical = edge == Edge::Top || edge == Edge::Bottom;
    const bool farEdge = edge == Edge::Top || edge == Edge::Right;
    const float end = farEdge ? 1.0f : 0.0f;
    // Taken before the anchors move, so that the offset on the other axis is written back
    // unchanged.
    Vec2 position = anchoredPosition();
    float& anchorMinAxis = vertical ? anchorMin_.y : anchorMin_.x;
    float& anchorMaxAxis = vertical ? anchorMax_.y : anchorMax_.x;
    anchorMinAxis = anchorMaxAxis = end;
    // For the right edge with inset 10, size 100 and pivot 0.5 the offset is -(10 + 50) = -60: the
    // pivot lies 60 units inside the edge and the element's right side 10.
    const float pivot = vertical ? pivot_.y : pivot_.x;
    (vertical ? sizeDelta_.y : sizeDelta_.x) = size;
    (vertical ? position.y : position.x) = farEdge ? -(inset + size * (1 - pivot)) : inset + size * pivot;
    SetAnchoredPosition(position);
}

void RectTransform::GetWorldCorners(Vec3 corners[4]) const {
    SyncChain();
    const Rect r = rect();
    const Transform& t = transform();
    corners[0] = t.TransformPoint({r.xMin(), r.yMin(), 0});
    corners[1] = t.TransformPoint({r.xMin(), r.yMax(), 0});
    corners[2] = t.TransformPoint({r.xMax(), r.yMax(), 0});
    corners[3] = t.TransformPoint({r.xMax(), r.yMin(), 0});
}

Rect RectTransform::GetScreenRect() const {
    Vec3 c[4];
    GetWorldCorners(c);
    // Takes the extremes of all four corners, because the root's y flip and any rotation change
    // which corner is the top-left one on screen.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::fmin(x0, c[i].x);
        x1 = std::fmax(x1, c[i].x);
        y0 = std::fmin(y0, c[i].y);
        y1 = std::fmax(y1, c[i].y);
    }
    return Rect::MinMax(x0, y0, x1, y1);
}

Vec2 RectTransform::ScreenCenter() const {
    SyncChain();
    const Vec2 c = rect().center();
    const Vec3 p = transform().TransformPoint({c.x, c.y, 0});
    return {p.x, p.y};
}

bool RectTransform::Collapsed() const {
    const Vec3 s = transform().lossyScale();
    return std::fabs(s.x) < 1e-6f || std::fabs(s.y) < 1e-6f;
}

std::optional<Vec2> RectTransform::ScreenPointToLocal(Vec2 screenPoint) const {
    SyncChain();
    // A zero scale can't be inverted, so a collapsed element yields no point and
    // ContainsScreenPoint then returns false.
    if (Collapsed()) return std::nullopt;
    const Vec3 p = transform().InverseTransformPoint({screenPoint.x, screenPoint.y, 0});
    return Vec2{p.x, p.y};
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
    const std::optional<Vec2> local = ScreenPointToLocal(screenPoint);
    // Testing in the element's own units keeps the hit area exact for rotated elements, unlike the
    // bounding box of GetScreenRect.
    return local && rect().Contains(*local);
}

}  // namespace engine
