#include "engine/ui/RectTransform.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutSystem.h"

namespace Engine::UI {

namespace {
uint64_t epoch = 1;
}

void RectTransform::Touch() {
    ++epoch;
}

void RectTransform::Fields(FieldVisitor& v) {
    Component::Fields(v);
    Touch();
    v.Field("anchorMin", anchorMin);
    v.Field("anchorMax", anchorMax);
    v.Field("pivot", pivot);
    v.Field("anchoredPosition", anchoredPosition);
    v.Field("sizeDelta", sizeDelta);
}

void RectTransform::OnEnable() {
    LayoutSystem::MarkDirty();
}
void RectTransform::OnDisable() {
    LayoutSystem::MarkDirty();
}

RectTransform* RectTransform::ParentRect() const {
    GameObject* p = Object().Parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentWorldRect() const {
    // Objects without a RectTransform in between pass their parent's rect through.
    for (GameObject* p = Object().Parent(); p; p = p->Parent())
        if (auto* rt = p->GetComponent<RectTransform>()) return rt->WorldRect();
    Vec2 size = Canvas::Size();
    return {0, 0, size.x, size.y};
}

Rect RectTransform::WorldRectIn(const Rect& parent) const {
    if (GetComponent<Canvas>()) {
        Vec2 size = Canvas::Size();
        return {0, 0, size.x, size.y};
    }
    float x0 = parent.x + parent.width * anchorMin.x;
    float x1 = parent.x + parent.width * anchorMax.x;
    float y0 = parent.y + parent.height * anchorMin.y;
    float y1 = parent.y + parent.height * anchorMax.y;
    float w = (x1 - x0) + sizeDelta.x;
    float h = (y1 - y0) + sizeDelta.y;
    float px = x0 + (x1 - x0) * pivot.x + anchoredPosition.x;
    float py = y0 + (y1 - y0) * pivot.y + anchoredPosition.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

Rect RectTransform::WorldRect() const {
    Vec2 canvas = Canvas::Size();
    Inputs now = CurrentInputs();
    const bool unchanged =
        cachedEpoch == epoch && cachedHierarchy == HierarchyVersion() && cachedCanvas == canvas;
    if (unchanged && cachedInputs == now) return cachedWorld;
    // Own fields written directly: rects below this one are stale too.
    if (unchanged) Touch();
    cachedWorld = WorldRectIn(ParentWorldRect());
    cachedInputs = now;
    cachedCanvas = canvas;
    cachedEpoch = epoch;
    cachedHierarchy = HierarchyVersion();
    return cachedWorld;
}

Rect RectTransform::GetRect() const {
    Rect world = WorldRect();
    return {-pivot.x * world.width, -pivot.y * world.height, world.width, world.height};
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
    Rect r = WorldRect();
    out[0] = {r.XMin(), r.YMin(), 0};
    out[1] = {r.XMin(), r.YMax(), 0};
    out[2] = {r.XMax(), r.YMax(), 0};
    out[3] = {r.XMax(), r.YMin(), 0};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int a = axis == Axis::Horizontal ? 0 : 1;
    Rect parent = ParentWorldRect();
    float parentSize = a == 0 ? parent.width : parent.height;
    sizeDelta[a] = size - parentSize * (anchorMax[a] - anchorMin[a]);
    LayoutSystem::MarkDirty();
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    anchoredPosition = p;
    LayoutSystem::MarkDirty();
}

void RectTransform::SetSizeDelta(Vec2 s) {
    sizeDelta = s;
    LayoutSystem::MarkDirty();
}

}  // namespace Engine::UI
