#pragma once
// Base of everything a canvas draws. A graphic fills its RectTransform's rectangle; when it is a raycast
// target it also catches the pointer there, so nothing behind it gets the press.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Canvas;
class RectTransform;

/// A drawable interface element with a colour that may block the pointer (see Canvas for the draw order).
class UIGraphic : public Component {
public:
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    /// Whether pointer presses stop here (and go to a handler on this object or its parents).
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool target) { raycastTarget_ = target; }

    /// The element's rectangle (added on first use if the object has none).
    RectTransform& rectTransform() const;
    /// The nearest canvas at or above the element, or null outside any canvas.
    Canvas* canvas() const;
    /// Whether the screen point falls on this graphic (its rectangle, as transformed on screen).
    virtual bool Raycast(Vec2 screenPoint) const;

protected:
    explicit UIGraphic(bool raycastTarget) : raycastTarget_(raycastTarget) {}

private:
    Color color_ = Color::White();
    bool raycastTarget_;
};

}  // namespace engine
