#pragma once
// Rectangle layout for interface elements. An element's placement lives in its Transform like any other
// object's (so tweens, SetParent and SetPosition work on it); the RectTransform adds the rectangle, its
// anchors in the parent's rectangle and its pivot. Layout units are canvas units with y up: anchor (0, 0) is
// the parent's bottom-left corner, (1, 1) its top-right one, and a positive anchoredPosition.y moves the
// element up. The root canvas maps canvas units to screen pixels (see canvas.h), so an element's world
// position is its pivot's screen position in pixels (top-left origin, y down).
//
// anchoredPosition is the pivot's offset from the anchor reference point (the anchors' point in the parent's
// rectangle, interpolated by the pivot). It is kept when the parent's rectangle changes (a resized window,
// a new sizeDelta of the parent): the element moves with its anchors. Changing the anchors or the pivot
// keeps it too, so the element moves. SetParent(p, false) keeps it as well (the element takes the same
// place in its new parent's rectangle); SetParent(p, true) keeps the world placement, as for any object.
// The two are told apart by whether localPosition changed, so a re-parent between two parents with the
// same placement but different rectangles counts as the first kind.

#include <optional>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/render/screen.h"

namespace engine {

class Canvas;

/// The rectangle of an interface element and where it sits in its parent's rectangle.
class RectTransform : public Component {
public:
    /// Edges of the parent rectangle, for SetInsetAndSizeFromParentEdge.
    enum class Edge { Left, Right, Top, Bottom };
    /// Axes of the rectangle, for SetSizeWithCurrentAnchors.
    enum class Axis { Horizontal, Vertical };

    /// The object's RectTransform, added if it has none yet (every interface component calls this).
    static RectTransform& Of(GameObject& object);

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    void SetAnchorMin(Vec2 anchor);
    void SetAnchorMax(Vec2 anchor);
    void SetAnchors(Vec2 anchorMin, Vec2 anchorMax);
    /// The point the element scales and rotates about, in its own rectangle (0..1 on each axis).
    Vec2 pivot() const { return pivot_; }
    void SetPivot(Vec2 pivot);
    /// Size beyond the anchors' span: the whole size when both anchors coincide.
    Vec2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vec2 sizeDelta);
    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 position);

    /// The element's rectangle in its own canvas units, relative to its pivot.
    Rect rect() const;
    Vec2 size() const { return rect().size(); }
    /// Sets sizeDelta so that the size on `axis` becomes `size`, anchors unchanged.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    /// Anchors the element to one edge of the parent (both anchors on it for that axis) and places it
    /// `inset` canvas units inside that edge with `size` along the axis; the other axis is untouched.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    /// The four corners in screen pixels: bottom-left, top-left, top-right, bottom-right of the rectangle.
    void GetWorldCorners(Vec3 corners[4]) const;
    /// The corners' bounding box in screen pixels (y = top edge).
    Rect GetScreenRect() const;
    /// The rectangle's centre in screen pixels: where a pointer lands on the element's middle.
    Vec2 ScreenCenter() const;
    /// The screen point in the element's own units (relative to its pivot); none when the element is
    /// collapsed (a zero scale somewhere on its chain).
    std::optional<Vec2> ScreenPointToLocal(Vec2 screenPoint) const;
    bool ContainsScreenPoint(Vec2 screenPoint) const;

    /// The parent object's RectTransform, or null.
    RectTransform* parentRect() const;
    /// The root canvas the element belongs to, or null when it sits in no canvas.
    Canvas* rootCanvas() const;

private:
    friend class Canvas;

    Rect RectWithin(Vec2 parentSize) const;
    Vec2 AnchorReference() const;
    /// Applies a change of the parent's rectangle to localPosition so that anchoredPosition stays.
    void Sync() const;
    /// Syncs this element and every ancestor, and fits the root canvas to the screen.
    void SyncChain() const;
    bool Collapsed() const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    // The anchor reference point of the last sync, the parent it was measured in, and the local x and y
    // the element had then.
    mutable Vec2 syncedReference_;
    mutable Ref<GameObject> syncedParent_;
    mutable Vec2 syncedLocal_;
    mutable bool synced_ = false;
};

}  // namespace engine
