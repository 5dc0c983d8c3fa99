#pragma once
// Pointer input as widgets see it, and the interfaces a component implements to receive it.
// Positions are screen pixels (y down from the top-left); deltas too.
#include "engine/Math.h"

namespace Engine {
class GameObject;
}

namespace Engine::UI {

struct PointerEvent {
    Vec2 position;                 // where the pointer is now
    Vec2 pressPosition;            // where it went down
    Vec2 delta;                    // movement since the previous event (drags)
    float scrollDelta = 0;         // wheel notches, positive = up/away from the user
    GameObject* target = nullptr;  // the object hit when the pointer went down
};

// A tap: press and release on the same target without dragging.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEvent& e) = 0;
};

// Drags that went beyond the tap slop, and wheel scrolling (ScrollRect, ScrollSnap).
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent& e) {}
    virtual void OnDrag(const PointerEvent& e) = 0;
    virtual void OnEndDrag(const PointerEvent& e) {}
};

// Something still appearing (a page that was just shown): a press that began before it opened
// for input is no tap on anything inside it, however long it is held. A page's own later presses
// act at once, as usual.
class IPressGate {
public:
    virtual ~IPressGate() = default;
    // Whether a press that began at `time` (scaled seconds) in frame `frame` may tap inside.
    virtual bool TakesPressFrom(double time, int frame) const = 0;
};

class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(const PointerEvent& e) = 0;
};

}  // namespace Engine::UI
