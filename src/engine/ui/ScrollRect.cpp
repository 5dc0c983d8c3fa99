#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {

void ScrollRect::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("content", content);
    v.Field("viewport", viewport);
    v.Field("horizontal", horizontal);
    v.Field("vertical", vertical);
    v.Field("scrollSensitivity", scrollSensitivity);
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
    if (!content) return;
    Vec2 range = Range(), offset = Offset();
    float x = std::clamp(offset.x, 0.f, range.x);
    float y = std::clamp(offset.y, 0.f, range.y);
    content->anchoredPosition.x -= x - offset.x;
    content->anchoredPosition.y += y - offset.y;
    RectTransform::Touch();
}

void ScrollRect::ScrollBy(Vec2 d) {
    if (!content) return;
    if (horizontal) content->anchoredPosition.x += d.x;
    if (vertical) content->anchoredPosition.y += d.y;
    Clamp();
    LayoutSystem::MarkDirty();
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    float scale = Canvas::Scale();
    ScrollBy({e.delta.x / scale, -e.delta.y / scale});
}

void ScrollRect::OnScroll(const PointerEvent& e) {
    // Wheel up shows what is above: the content moves down.
    if (vertical)
        ScrollBy({0, -e.scrollDelta * scrollSensitivity});
    else if (horizontal)
        ScrollBy({e.scrollDelta * scrollSensitivity, 0});
}

}  // namespace Engine::UI
