#pragma once
// Pointer events of the interface and the interfaces of the components that take them. The event system
// (ui_event_system.h) sends each event to the first enabled handler on the hit graphic's object or, failing
// that, on its nearest ancestor that has one.

#include "engine/core/math.h"

namespace engine {

class UIGraphic;

/// A pointer event as a handler receives it. Positions are screen pixels (top-left origin, y down).
struct PointerEventData {
    Vec2 position;             ///< where the pointer is now
    Vec2 pressPosition;        ///< where it went down
    int button = 0;            ///< 0 left (or a finger)
    UIGraphic* hit = nullptr;  ///< the top-most raycast target under the pointer; valid during the call only
};

/// A component that reacts when a press lands on its element.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& event) = 0;
};

/// A component that reacts to a click: a press and a release both on its element.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& event) = 0;
};

}  // namespace engine
