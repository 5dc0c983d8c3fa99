#include "ui/widgets/UIOverlaps.h"

#include "engine/Math.h"
#include "engine/ui/RectTransform.h"

namespace Vantor::UI::Utils {

namespace {
// Spanned by world corners 0 and 2 only, so a rotated rect gives the box of those two.
Engine::Rect WorldRectOf(const Engine::UI::RectTransform& rt) {
    Engine::Vec3 c[4];
    rt.GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}
}  // namespace

bool UIOverlaps::Overlaps(const Engine::UI::RectTransform* rectTransform1,
                          const Engine::UI::RectTransform* rectTransform2) {
    if (!rectTransform1 || !rectTransform2) return false;
    return WorldRectOf(*rectTransform2).Overlaps(WorldRectOf(*rectTransform1));
}

bool UIOverlaps::OverlapsFully(const Engine::UI::RectTransform* rectTransform1,
                               const Engine::UI::RectTransform* rectTransform2) {
    if (!rectTransform1 || !rectTransform2) return false;
    Engine::Rect a = WorldRectOf(*rectTransform1);
    float x0 = a.x, y0 = a.y, w = a.width, h = a.height, x2 = x0 + w, y2 = y0 + h;
    const Engine::Rect parts[] = {
        {x0, y0, w, h}, {x0, y0, w, 0}, {x0, y0, 0, h}, {x0, y2, w, 0}, {x2, y0, 0, h}};
    Engine::Rect b = WorldRectOf(*rectTransform2);
    for (const Engine::Rect& part : parts)
        if (!b.Overlaps(part)) return false;
    return true;
}

}  // namespace Vantor::UI::Utils
