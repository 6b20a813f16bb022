#pragma once
// Pointer dispatch for the interface. In the loop's input phase, after the input state is updated, each
// press of the left button (or a finger, through the shell's mouse emulation) goes to the top-most raycast
// target under it: the first enabled IPointerDownHandler on that graphic's object or its ancestors gets
// OnPointerDown, and the first IPointerClickHandler found the same way is held. The release sends
// OnPointerClick to that handler only if the top-most target under the release leads to the same handler.
// Other buttons are ignored. Inactive objects, disabled graphics, graphics under a disabled canvas and
// graphics with a zero scale are never hit.
//
// World input is not filtered: code that must ignore taps on the interface (picking, the camera
// controller) asks IsPointerOverUI.

#include <vector>

#include "engine/core/math.h"

namespace engine {

class Component;
class UIGraphic;

/// Hit tests against every canvas and sends pointer events to interface handlers.
class UIEventSystem {
public:
    /// Hooks the dispatch into the current loop's input (canvases call this when they are enabled; a new
    /// loop needs it again).
    static void Attach();

    /// The top-most raycast target under the screen point, or null.
    static UIGraphic* RaycastTopmost(Vec2 screenPoint);
    /// Every raycast target under the screen point into `out` (cleared), top-most first.
    static void RaycastAll(Vec2 screenPoint, std::vector<UIGraphic*>& out);
    /// Whether a press at the point would land on the interface.
    static bool IsPointerOverUI(Vec2 screenPoint);
    /// Whether the pointer of this frame is over the interface: any finger touching this frame (lifted ones
    /// included) when there are fingers, else the mouse position.
    static bool IsPointerOverUI();
    /// The component a click at the point would reach (a button, a toggle, ...), or null.
    static Component* FindClickHandlerAt(Vec2 screenPoint);
    /// The click handler the pointer is holding down now (pressed and not yet released), or null.
    static Component* pressedHandler();
};

}  // namespace engine
