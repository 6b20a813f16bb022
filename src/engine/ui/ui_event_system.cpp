/*
 * Turns left-button presses and releases into handler calls: it hit-tests the canvases' graphics
 * from the top of the draw order down, then walks up from the hit object through its parents. A
 * press stores its position and the click handler it found, and the release consumes that handler
 * and compares it with the one now under the pointer. This state lives in the current loop's
 * Context, and the hit tests share one draw-order buffer there.
 */
#include "engine/ui/ui_event_system.h"

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/reactive/loop_binding.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/ui_graphic.h"

namespace engine {
namespace {

/// A handler found for an event: the component (for Ref and enabled checks) and its interface.
template <class Handler>
struct Found {
    Component* component = nullptr;
    Handler* handler = nullptr;
};

/// The first enabled component implementing Handler on the hit object or its ancestors.
template <class Handler>
Found<Handler> FindHandler(const UIGraphic* hit) {
    if (!hit) return {};
    for (const Transform* t = &hit->transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components()) {
            // A skipped component does not end the search: if the button on the hit object is
            // disabled, an enabled handler further up the parents gets the event.
            if (c->destroyRequested() || !c->isActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<Handler*>(c.get())) return {c.get(), h};
        }
    return {};
}

/// Reused by every hit test, so steady pointer input allocates nothing.
struct DrawOrderBufferPart {
    std::vector<UIGraphic*> graphics;
};

// All hit tests share this list, so a Raycast override must not start another hit test: that would
// refill the list while it is being iterated.
std::vector<UIGraphic*>& DrawOrderBuffer() {
    return Context::Get<DrawOrderBufferPart>().graphics;
}

/// The dispatch's state; it belongs to one loop's world and is dropped when that loop ends.
class Dispatch {
public:
    // Reached while canvases are disabled in teardown; dropped when its loop ends.
    static Dispatch& Get() { return Context::Get<Dispatch>(); }

    void Attach() {
        if (!binding_.Ensure()) return;
        // Several canvases may attach in one loop. Comparing epochs keeps a later call from adding
        // a second listener, which would send OnPointerDown twice for one press.
        if (attachedEpoch_ == binding_.epoch()) return;
        attachedEpoch_ = binding_.epoch();
        Input::AddPointerListener([this](const InputEvent& e) { OnPointerEvent(e); });
    }

    Component* pressed() const { return pressed_.Get(); }

private:
    friend class engine::Context;

    Dispatch()
        : binding_(LoopPhase::EndOfFrame, nullptr, [this] {
              attachedEpoch_ = 0;
              pressed_.Reset();
          }) {}

    void OnPointerEvent(const InputEvent& e) {
        if (e.button != 0) return;
        if (e.type == InputEvent::Type::PointerDown) {
            pressPosition_ = e.position;
            PointerEventData data{e.position, e.position, 0, UIEventSystem::RaycastTopmost(e.position)};
            const Found<IPointerClickHandler> click = FindHandler<IPointerClickHandler>(data.hit);
            // Stored before OnPointerDown runs, so that callback can already see it through
            // pressedHandler. A press that finds no click handler stores null, and its release
            // then does nothing.
            pressed_ = click.component;
            const Found<IPointerDownHandler> down = FindHandler<IPointerDownHandler>(data.hit);
            if (down.handler)
                EngineLoop::Guard(down.component, "OnPointerDown",
                                  [&] { down.handler->OnPointerDown(data); });
        } else if (e.type == InputEvent::Type::PointerUp) {
            Component* pressed = pressed_.Get();
            // Cleared before the click is sent, so pressedHandler is null inside OnPointerClick
            // and one press gives at most one click.
            pressed_.Reset();
            if (!pressed) return;
            PointerEventData data{e.position, pressPosition_, 0, UIEventSystem::RaycastTopmost(e.position)};
            const Found<IPointerClickHandler> click = FindHandler<IPointerClickHandler>(data.hit);
            // Handlers are compared, not graphics: pressing a button's image and releasing on a
            // child graphic still clicks, while sliding onto another button does not. A release
            // over nothing finds null, which cannot equal the non-null pressed handler.
            if (click.component == pressed)
                EngineLoop::Guard(pressed, "OnPointerClick", [&] { click.handler->OnPointerClick(data); });
        }
    }

    LoopBinding binding_;
    uint64_t attachedEpoch_ = 0;
    Ref<Component> pressed_;
    Vec2 pressPosition_;
};

}  // namespace

void UIEventSystem::Attach() {
    Dispatch::Get().Attach();
}

void UIEventSystem::RaycastAll(Vec2 screenPoint, std::vector<UIGraphic*>& out) {
    out.clear();
    std::vector<UIGraphic*>& order = DrawOrderBuffer();
    Canvas::CollectGraphicsInDrawOrder(order);
    // The list runs from back to front, so walking it in reverse puts the top-most graphic first.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->raycastTarget() && (*it)->Raycast(screenPoint)) out.push_back(*it);
}

UIGraphic* UIEventSystem::RaycastTopmost(Vec2 screenPoint) {
    std::vector<UIGraphic*>& order = DrawOrderBuffer();
    Canvas::CollectGraphicsInDrawOrder(order);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->raycastTarget() && (*it)->Raycast(screenPoint)) return *it;
    return nullptr;
}

bool UIEventSystem::IsPointerOverUI(Vec2 screenPoint) {
    return RaycastTopmost(screenPoint) != nullptr;
}

bool UIEventSystem::IsPointerOverUI() {
    const int touches = Input::touchCount();
    if (touches == 0) return IsPointerOverUI(Input::mousePosition());
    // One finger on the interface is enough: with one over a button and another over the world,
    // the answer is true.
    for (int i = 0; i < touches; ++i)
        if (IsPointerOverUI(Input::GetTouch(i).position)) return true;
    return false;
}

Component* UIEventSystem::FindClickHandlerAt(Vec2 screenPoint) {
    return FindHandler<IPointerClickHandler>(RaycastTopmost(screenPoint)).component;
}

Component* UIEventSystem::pressedHandler() {
    return Dispatch::Get().pressed();
}

}  // namespace engine
