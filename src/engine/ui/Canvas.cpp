#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/ScreenInfo.h"

namespace Engine::UI {

void Canvas::OnCreate() {
    // Make sure the per-runtime UI services hook into the frame before the first frame runs.
    EventSystem::Current();
    LayoutSystem::MarkDirty();
}

float Canvas::Scale() {
    const ScreenInfo& s = ScreenInfo::Get();
    return std::min(s.width / kReferenceWidth, s.height / kReferenceHeight);
}

Vec2 Canvas::Size() {
    const ScreenInfo& s = ScreenInfo::Get();
    float scale = Scale();
    return {s.width / scale, s.height / scale};
}

Vec2 Canvas::ScreenToCanvas(Vec2 px) {
    float scale = Scale();
    return {px.x / scale, (ScreenInfo::Get().height - px.y) / scale};
}

Vec2 Canvas::CanvasToScreen(Vec2 c) {
    float scale = Scale();
    return {c.x * scale, ScreenInfo::Get().height - c.y * scale};
}

Rect Canvas::CanvasToScreenRect(const Rect& r) {
    float scale = Scale();
    return {r.x * scale, ScreenInfo::Get().height - r.YMax() * scale, r.width * scale,
            r.height * scale};
}

}  // namespace Engine::UI
