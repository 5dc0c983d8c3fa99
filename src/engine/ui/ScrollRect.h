#pragma once
// ScrollRect: a scroll view. `content` moves inside `viewport` (this object's rect when unset);
// dragging and the wheel move it. A drag past an edge stretches like a rubber band; let go, the
// content glides on, slowing down, and springs softly back onto the edge (see ScrollPhysics).
// The wheel (and the keyboard, through ScrollSmoothBy) eases it, clamped, over a few frames. While
// it moves a thin scrollbar shows, then fades; a drag that begins on the scrollbar's strip moves
// the thumb with the pointer, the content the other way. Reduced motion (Motion.h): no rubber
// band, no glide, no ease. Normalised
// position: 0..1 per axis, vertical 1 = top, horizontal 0 = left; content no larger than the
// viewport sits at the top-left and reads as (0, 1). Everything under this object is clipped to
// ClipRect() when drawn and hit-tested.
#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/Math.h"
#include "engine/ui/PointerEvent.h"

namespace Engine::UI {

class RectTransform;

class ScrollRect : public Component, public IDragHandler, public IScrollHandler {
public:
    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr;
    bool horizontal = false;
    bool vertical = true;
    float scrollSensitivity = 60;  // canvas units per wheel notch
    Color scrollbarColor{0.10f, 0.13f, 0.17f, 0.62f};  // the thumb, fully shown

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 p);
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float v);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float v);

    // Canvas units, y up.
    Rect ClipRect() const;
    RectTransform* ViewRect() const;

    // Moves the content by `canvasDelta` (canvas units), clamped.
    void ScrollBy(Vec2 canvasDelta);
    // Eases the content by `offsetDelta` (canvas units; +y shows what is further down, +x what is
    // further right), clamped; adds to an ease still under way.
    void ScrollSmoothBy(Vec2 offsetDelta);
    // Eases to the top (or the bottom) end.
    void ScrollToEnd(bool bottom);
    // Whether the content is larger than the view on the vertical axis.
    bool CanScrollVertically() const { return vertical && Range().y > 0.5f; }
    float ViewHeight() const;
    // Keeps the content inside the viewport (the layout pass calls it after sizing the content).
    void Clamp();

    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    void OnScroll(const PointerEvent& e) override;
    void OnFrame() override;

    // Scrolls (clamped, at once) so that `worldRect` (canvas units) shows inside the viewport.
    void ScrollIntoView(const Rect& worldRect);
    // Gliding or springing back after a drag.
    bool IsMoving() const { return moving; }
    Vec2 Velocity() const { return velocity; }
    // The scrollbar's thumb (canvas units) and its opacity; false when there is nothing to show.
    bool Scrollbar(Rect& thumb, float& alpha) const;

private:
    void SetOffset(Vec2 offset);
    void Moved();
    // How far the content can move on each axis (>= 0), and how far it has moved from the
    // top-left rest position.
    Vec2 Range() const;
    Vec2 Offset() const;

    void EaseTo(Vec2 offset);
    bool OnScrollbarStrip(Vec2 screenPx) const;

    bool dragging = false;
    bool thumbDragging = false;  // the drag began on the scrollbar
    bool moving = false;
    bool easing = false;  // wheel or keys: moving to easeTarget
    Vec2 easeTarget;
    Vec2 dragRaw;     // where the finger has taken the offset, before the rubber band
    Vec2 frameMoved;  // finger movement this frame (offset units)
    Vec2 velocity;
    double lastMotion = -1e9;   // scaled time the content last moved
    double fadeWakeFor = -1e9;  // the motion whose scrollbar fade has a wake-up asked for
};

}  // namespace Engine::UI
