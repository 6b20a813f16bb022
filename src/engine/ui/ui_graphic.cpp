/*
 * Looks up a graphic's rectangle and canvas through its object on each call and stores neither, so
 * moving the object under another parent needs no update here.
 */
#include "engine/ui/ui_graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform& UIGraphic::rectTransform() const {
    return RectTransform::Of(gameObject());
}

Canvas* UIGraphic::canvas() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) return c;
    return nullptr;
}

bool UIGraphic::Raycast(Vec2 screenPoint) const {
    return rectTransform().ContainsScreenPoint(screenPoint);
}

}  // namespace engine
