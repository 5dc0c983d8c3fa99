#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/Motion.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollPhysics.h"

namespace Engine::UI {

namespace {
constexpr float kScrollbarHold = 0.6f;  // seconds fully shown after the last movement
constexpr float kScrollbarFade = 0.3f;
constexpr float kScrollbarWidth = 8;  // canvas units
constexpr float kScrollbarInset = 6;
constexpr float kScrollbarGrab = 14;      // extra width of the strip a drag grabs, canvas units
constexpr float kEaseTimeConstant = 0.035f;  // seconds; about 10 frames to arrive

double Now() {
    return Runtime::HasCurrent() ? Runtime::Current().TimeExact() : 0.0;
}
}  // namespace

void ScrollRect::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("content", content);
    v.Field("viewport", viewport);
    v.Field("horizontal", horizontal);
    v.Field("vertical", vertical);
    v.Field("scrollSensitivity", scrollSensitivity);
    v.Field("scrollbarColor", scrollbarColor);
}

void ScrollRect::OnEnable() {
    LayoutSystem::AddController(this);
}
void ScrollRect::OnDisable() {
    LayoutSystem::RemoveController(this);
}

RectTransform* ScrollRect::ViewRect() const {
    return viewport ? viewport : GetComponent<RectTransform>();
}

Rect ScrollRect::ClipRect() const {
    RectTransform* view = ViewRect();
    return view ? view->WorldRect() : Rect{};
}

Vec2 ScrollRect::Range() const {
    RectTransform* view = ViewRect();
    if (!content || !view) return {};
    Rect v = view->WorldRect(), c = content->WorldRect();
    return {std::max(0.f, c.width - v.width), std::max(0.f, c.height - v.height)};
}

Vec2 ScrollRect::Offset() const {
    RectTransform* view = ViewRect();
    if (!content || !view) return {};
    Rect v = view->WorldRect(), c = content->WorldRect();
    return {v.x - c.x, c.YMax() - v.YMax()};
}

Vec2 ScrollRect::NormalizedPosition() const {
    if (IsActiveAndEnabled()) LayoutSystem::Rebuild(&Object());
    Vec2 range = Range(), offset = Offset();
    return {range.x > 0 ? std::clamp(offset.x / range.x, 0.f, 1.f) : 0.f,
            range.y > 0 ? std::clamp(1 - offset.y / range.y, 0.f, 1.f) : 1.f};
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
    if (!content) return;
    if (IsActiveAndEnabled()) LayoutSystem::Rebuild(&Object());
    Vec2 range = Range(), offset = Offset();
    float wantX = std::clamp(p.x, 0.f, 1.f) * range.x;
    float wantY = (1 - std::clamp(p.y, 0.f, 1.f)) * range.y;
    content->anchoredPosition.x -= wantX - offset.x;
    content->anchoredPosition.y += wantY - offset.y;
    LayoutSystem::MarkDirty();
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
    SetNormalizedPosition({NormalizedPosition().x, v});
}

void ScrollRect::SetHorizontalNormalizedPosition(float h) {
    SetNormalizedPosition({h, NormalizedPosition().y});
}

void ScrollRect::Clamp() {
    // A drag or a spring-back holds the content past its edge on purpose.
    if (!content || dragging || moving) return;
    Vec2 range = Range(), offset = Offset();
    float x = std::clamp(offset.x, 0.f, range.x);
    float y = std::clamp(offset.y, 0.f, range.y);
    content->anchoredPosition.x -= x - offset.x;
    content->anchoredPosition.y += y - offset.y;
    RectTransform::Touch();
}

void ScrollRect::ScrollBy(Vec2 d) {
    if (!content) return;
    Vec2 before = content->anchoredPosition;
    if (horizontal) content->anchoredPosition.x += d.x;
    if (vertical) content->anchoredPosition.y += d.y;
    Clamp();
    if (content->anchoredPosition.x != before.x || content->anchoredPosition.y != before.y) Moved();
}

void ScrollRect::Moved() {
    lastMotion = Now();
    LayoutSystem::MarkDirty();
}

void ScrollRect::SetOffset(Vec2 o) {
    if (!content) return;
    Vec2 now = Offset();
    if (o.x == now.x && o.y == now.y) return;
    content->anchoredPosition.x -= o.x - now.x;
    content->anchoredPosition.y += o.y - now.y;
    Moved();
}

float ScrollRect::ViewHeight() const {
    RectTransform* view = ViewRect();
    return view ? view->WorldRect().height : 0.f;
}

void ScrollRect::EaseTo(Vec2 target) {
    Vec2 range = Range();
    target = {std::clamp(target.x, 0.f, range.x), std::clamp(target.y, 0.f, range.y)};
    moving = false;
    velocity = {};
    if (Motion::Reduced()) {
        easing = false;
        SetOffset(target);
        return;
    }
    easeTarget = target;
    easing = true;
    if (Runtime::HasCurrent()) Runtime::Current().RequestFrame();
}

void ScrollRect::ScrollSmoothBy(Vec2 d) {
    if (!content) return;
    Vec2 base = easing ? easeTarget : Offset();
    EaseTo({horizontal ? base.x + d.x : base.x, vertical ? base.y + d.y : base.y});
}

void ScrollRect::ScrollToEnd(bool bottom) {
    if (!content) return;
    Vec2 offset = easing ? easeTarget : Offset();
    EaseTo({offset.x, bottom ? Range().y : 0.f});
}

bool ScrollRect::OnScrollbarStrip(Vec2 screenPx) const {
    RectTransform* view = ViewRect();
    if (!content || !view || !CanScrollVertically()) return false;
    Rect v = view->WorldRect();
    Vec2 p = Canvas::ScreenToCanvas(screenPx);
    float left = v.XMax() - kScrollbarInset - kScrollbarWidth - kScrollbarGrab;
    return p.x >= left && p.x <= v.XMax() && p.y >= v.y && p.y <= v.YMax();
}

void ScrollRect::OnBeginDrag(const PointerEvent& e) {
    dragging = true;
    thumbDragging = OnScrollbarStrip(e.pressPosition);
    easing = false;
    moving = false;
    velocity = {};
    frameMoved = {};
    dragRaw = Offset();
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    if (!content) return;
    if (!dragging) OnBeginDrag(e);
    float scale = Canvas::Scale();
    if (thumbDragging) {
        // The thumb follows the pointer: its track stands for the whole scroll range.
        Rect v = ViewRect()->WorldRect(), c = content->WorldRect();
        float track = v.height - 2 * kScrollbarInset;
        float length = std::max(kScrollbarWidth * 4, track * v.height / c.height);
        float free = std::max(1.f, track - length);
        Vec2 offset = Offset();
        SetOffset({offset.x, std::clamp(offset.y + e.delta.y / scale * Range().y / free, 0.f,
                                        Range().y)});
        return;
    }
    // The finger moving down pulls the content down: towards the top, a smaller offset.
    Vec2 d{horizontal ? -e.delta.x / scale : 0.f, vertical ? -e.delta.y / scale : 0.f};
    dragRaw = dragRaw + d;
    frameMoved = frameMoved + d;
    Vec2 range = Range();
    Rect view = ViewRect() ? ViewRect()->WorldRect() : Rect{};
    auto shown = [](float raw, float r, float viewSize) {
        float edge = std::clamp(raw, 0.f, r);
        return edge + ScrollPhysics::RubberBand(raw - edge, viewSize);
    };
    if (Motion::Reduced()) {
        dragRaw = {std::clamp(dragRaw.x, 0.f, range.x), std::clamp(dragRaw.y, 0.f, range.y)};
        SetOffset(dragRaw);
        return;
    }
    SetOffset({shown(dragRaw.x, range.x, view.width), shown(dragRaw.y, range.y, view.height)});
}

void ScrollRect::OnEndDrag(const PointerEvent&) {
    dragging = false;
    if (thumbDragging || Motion::Reduced()) {
        thumbDragging = false;
        velocity = {};
        Clamp();
        return;
    }
    moving = true;  // OnFrame brings it to rest
    if (Runtime::HasCurrent()) Runtime::Current().RequestFrame();
}

void ScrollRect::OnFrame() {
    if (!content) return;
    float dt = Runtime::HasCurrent() ? Runtime::Current().DeltaTime() : 0.f;
    bool wantFrame = false;
    if (dragging) {
        // The tracked speed is not drawn: a finger moving the content changes the layout, which
        // is drawn anyway, and one held still asks for no pictures (the held pointer keeps the
        // frames, and so the tracking, going).
        velocity.x = ScrollPhysics::TrackVelocity(velocity.x, frameMoved.x, dt);
        velocity.y = ScrollPhysics::TrackVelocity(velocity.y, frameMoved.y, dt);
        frameMoved = {};
    } else if (easing) {
        Vec2 offset = Offset();
        float k = dt > 0 ? 1 - std::exp(-dt / kEaseTimeConstant) : 1.f;
        Vec2 next = offset + (easeTarget - offset) * k;
        if (std::abs(easeTarget.x - next.x) < 0.5f && std::abs(easeTarget.y - next.y) < 0.5f) {
            next = easeTarget;
            easing = false;
        }
        SetOffset(next);
        wantFrame = easing;
    } else if (moving) {
        Vec2 range = Range(), offset = Offset();
        ScrollPhysics::Axis x{offset.x, horizontal ? velocity.x : 0.f};
        ScrollPhysics::Axis y{offset.y, vertical ? velocity.y : 0.f};
        bool movingX = ScrollPhysics::Step(x, range.x, dt);
        bool movingY = ScrollPhysics::Step(y, range.y, dt);
        velocity = {x.velocity, y.velocity};
        moving = movingX || movingY;
        SetOffset({x.offset, y.offset});
        wantFrame = moving;
    }
    if (!Runtime::HasCurrent()) return;
    // A shown scrollbar stands still until its fade begins (a wake-up then), then changes every
    // frame until it is gone.
    Rect thumb;
    float alpha = 0;
    if (!wantFrame && Scrollbar(thumb, alpha)) {
        if (Now() - lastMotion >= kScrollbarHold) {
            wantFrame = true;
        } else if (fadeWakeFor != lastMotion) {
            Runtime::Current().WakeAt(lastMotion + kScrollbarHold);
            fadeWakeFor = lastMotion;
        }
    }
    if (wantFrame) Runtime::Current().RequestFrame();
}

bool ScrollRect::Scrollbar(Rect& thumb, float& alpha) const {
    float since = float(Now() - lastMotion);

    if (!content || !vertical || since >= kScrollbarHold + kScrollbarFade) return false;
    alpha = since <= kScrollbarHold ? 1.f : 1 - (since - kScrollbarHold) / kScrollbarFade;
    RectTransform* viewRect = ViewRect();
    if (!viewRect) return false;
    Rect v = viewRect->WorldRect(), c = content->WorldRect();
    if (c.height <= v.height + 0.5f || v.height <= 0) return false;
    // The thumb shows the visible share of the content; past an edge it shrinks.
    float track = v.height - 2 * kScrollbarInset;
    float over = std::max(0.f, c.YMax() - v.YMax() - (c.height - v.height)) +
                 std::max(0.f, v.YMax() - c.YMax());
    float length = std::max(kScrollbarWidth * 4, track * v.height / c.height - over);
    float share = std::clamp((c.YMax() - v.YMax()) / (c.height - v.height), 0.f, 1.f);
    float top = v.YMax() - kScrollbarInset - share * (track - length);
    thumb = {v.XMax() - kScrollbarInset - kScrollbarWidth, top - length, kScrollbarWidth, length};
    return alpha > 0;
}

void ScrollRect::ScrollIntoView(const Rect& r) {
    RectTransform* view = ViewRect();
    if (!content || !view) return;
    moving = false;
    easing = false;
    velocity = {};
    Rect v = view->WorldRect();
    Vec2 d;
    if (vertical) {
        if (r.YMax() > v.YMax())
            d.y = -(r.YMax() - v.YMax());
        else if (r.y < v.y)
            d.y = v.y - r.y;
    }
    if (horizontal) {
        if (r.x < v.x)
            d.x = v.x - r.x;
        else if (r.XMax() > v.XMax())
            d.x = -(r.XMax() - v.XMax());
    }
    if (d.x != 0 || d.y != 0) ScrollBy(d);
}

void ScrollRect::OnScroll(const PointerEvent& e) {
    // Wheel up shows what is above.
    float d = -e.scrollDelta * scrollSensitivity;
    if (vertical)
        ScrollSmoothBy({0, d});
    else if (horizontal)
        ScrollSmoothBy({d, 0});
}

}  // namespace Engine::UI
