#pragma once
// The root of an interface hierarchy. A root canvas (one with no canvas above it) covers the screen and
// scales its layout space from a 1080 x 1920 portrait reference: by default (Expand) the scale is the
// largest at which the whole reference rectangle still fits on the screen, so a taller phone gains height
// and a wider window gains width, and nothing designed for the reference is ever cut off. The root's
// Transform is kept at the screen's centre with scale (s, -s, s): canvas units (y up) become screen pixels
// (y down); keep root canvases at the top of the hierarchy or under unscaled objects. A canvas below another
// one is drawn in its parent's order; disabling it hides its subtree. Layout ignores z.
//
// Draw order, back to front: root canvases by sortingOrder (ties: the one enabled first is behind), then
// each hierarchy depth-first, a parent before its children, later siblings on top. Hit tests use the same
// order: the top-most raycast target wins.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class RectTransform;
class UIGraphic;

/// A screen-space interface root that fits itself to the window and orders what is drawn and hit.
class Canvas : public Component {
public:
    /// How a root canvas derives its scale from the screen and the reference resolution.
    enum class ScreenMatchMode {
        Expand,              ///< min of the width and height ratios: the reference always fits
        Shrink,              ///< max of the ratios: the reference always covers the screen
        MatchWidthOrHeight,  ///< blend of the two ratios in log space, by matchWidthOrHeight (0 width, 1
                             ///< height)
    };

    static constexpr Vec2 kReferenceResolution{1080, 1920};

    Vec2 referenceResolution() const { return reference_; }
    /// Throws std::invalid_argument unless both sides are > 0.
    void SetReferenceResolution(Vec2 resolution);
    ScreenMatchMode screenMatchMode() const { return matchMode_; }
    void SetScreenMatchMode(ScreenMatchMode mode) { matchMode_ = mode; }
    float matchWidthOrHeight() const { return match_; }
    /// Clamped to [0, 1].
    void SetMatchWidthOrHeight(float match);
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    /// Screen pixels per canvas unit (a nested canvas reports its root's).
    float scaleFactor() const;
    /// True when no canvas sits above this one.
    bool isRootCanvas() const;
    /// The root canvas this one is drawn in (itself for a root).
    const Canvas* rootCanvas() const;
    RectTransform& rectTransform() const;

    /// Root canvas: sets the rectangle and Transform to cover the screen at the current scale. Every layout
    /// query calls it, so a resized screen shows at the next one.
    void FitToScreen();

    /// Enabled root canvases on active objects, back to front (non-allocating once `out` has grown).
    static void GetRootCanvases(std::vector<Canvas*>& out);
    /// Every enabled graphic on an active object of an enabled canvas, back to front, into `out` (cleared).
    /// Fits each root canvas to the screen first. The renderer draws this list; hit tests walk it backwards.
    static void CollectGraphicsInDrawOrder(std::vector<UIGraphic*>& out);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float ComputeScale() const;

    Vec2 reference_ = kReferenceResolution;
    ScreenMatchMode matchMode_ = ScreenMatchMode::Expand;
    float match_ = 0;
    int sortingOrder_ = 0;
    uint64_t enableOrder_ = 0;
};

}  // namespace engine
