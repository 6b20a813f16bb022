#pragma once
// A picture on the interface: a named sprite tinted by the graphic's colour, optionally drawn only in part
// (progress bars, radial timers).

#include <string>
#include <utility>

#include "engine/ui/ui_graphic.h"

namespace engine {

/// A sprite (by name; empty draws a plain rectangle of the colour) filling the element's rectangle.
class UIImage : public UIGraphic {
public:
    /// How the sprite covers the rectangle.
    enum class Type { Simple, Sliced, Filled };
    /// Which part a Filled image keeps.
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    UIImage() : UIGraphic(true) {}

    const std::string& sprite() const { return sprite_; }
    void SetSprite(std::string sprite) { sprite_ = std::move(sprite); }
    Type type() const { return type_; }
    void SetType(Type type) { type_ = type; }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method) { fillMethod_ = method; }
    /// Where filling starts: 0 left / bottom / top for radial, 1 right / top / clockwise from the right.
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin) { fillOrigin_ = origin; }
    /// Share of a Filled image drawn, in [0, 1]; other values are clamped, NaN is refused
    /// (std::invalid_argument).
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool preserve) { preserveAspect_ = preserve; }

private:
    std::string sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    int fillOrigin_ = 0;
    float fillAmount_ = 1;
    bool preserveAspect_ = false;
};

}  // namespace engine
