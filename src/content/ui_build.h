#pragma once
// The small builders the scene assembly uses to lay out interface objects: rectangles placed by anchors,
// pictures and labels. Shared by the HUD, the hazard interface and the intro.

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"

namespace game::ui_build {

// The interface's shared colours: dark text on the light cards, the green of a button that acts and the
// grey of one that closes.
inline constexpr engine::Color kTextDark{0.15f, 0.15f, 0.2f, 1.0f};
inline constexpr engine::Color kCardLight{0.97f, 0.96f, 0.92f, 1.0f};
inline constexpr engine::Color kGreen{0.25f, 0.72f, 0.32f, 1.0f};
inline constexpr engine::Color kGrey{0.55f, 0.57f, 0.6f, 1.0f};

/// A rectangle under `parent`: anchors in the parent's rectangle, size, offset of the pivot (y up).
inline engine::GameObject* Span(const char* name, engine::Transform* parent, engine::Vec2 anchorMin,
                                engine::Vec2 anchorMax, engine::Vec2 size, engine::Vec2 position = {},
                                engine::Vec2 pivot = {0.5f, 0.5f}) {
    engine::GameObject* o = engine::GameObject::Create(name, parent);
    engine::RectTransform& r = engine::RectTransform::Of(*o);
    r.SetAnchors(anchorMin, anchorMax);
    r.SetPivot(pivot);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(position);
    return o;
}

/// A rectangle of `size` anchored at one point of the parent.
inline engine::GameObject* Rect(const char* name, engine::Transform* parent, engine::Vec2 anchor, engine::Vec2 size,
                                engine::Vec2 position = {}, engine::Vec2 pivot = {0.5f, 0.5f}) {
    return Span(name, parent, anchor, anchor, size, position, pivot);
}

/// A rectangle filling the parent, less `inset` on each side.
inline engine::GameObject* Stretch(const char* name, engine::Transform* parent, engine::Vec2 inset = {}) {
    return Span(name, parent, {0, 0}, {1, 1}, {-2 * inset.x, -2 * inset.y});
}

/// A picture on `o`; a named sprite keeps its aspect.
inline engine::UIImage* Image(engine::GameObject* o, std::string sprite, engine::Color color = engine::Color::White(),
                              bool raycast = true) {
    auto* image = o->AddComponent<engine::UIImage>();
    image->SetSprite(std::move(sprite));
    image->SetColor(color);
    image->SetRaycastTarget(raycast);
    image->SetPreserveAspect(!image->sprite().empty());
    return image;
}

/// A label on `o`.
inline engine::UIText* Label(engine::GameObject* o, std::string text, float size,
                             engine::Color color = engine::Color::White(), bool bold = false) {
    auto* label = o->AddComponent<engine::UIText>();
    label->SetText(std::move(text));
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetBold(bold);
    return label;
}

}  // namespace game::ui_build
