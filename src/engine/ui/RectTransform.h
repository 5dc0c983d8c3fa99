#pragma once
// RectTransform: a rectangle laid out in its parent's rectangle by anchors, pivot, position and
// size delta, in canvas units (reference canvas 1080 x 1920, y up, origin bottom-left).
// A RectTransform without a RectTransform parent is laid out in the whole canvas (Canvas::Size()).
// World rects are cached. A cached rect is used while no rect anywhere was changed through a
// setter or LayoutSystem::MarkDirty(), the tree kept its shape, the canvas its size and this
// rect's own fields their values; so writing this rect's public fields takes effect at once, and
// code that writes a rect's fields directly calls LayoutSystem::MarkDirty() (or Touch()) before
// its children are asked (the setters below do it).
#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/Math.h"

namespace Engine::UI {

enum class Axis { Horizontal, Vertical };

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // Local rect: relative to the pivot (x = -pivot.x * width ...).
    Rect GetRect() const;
    // 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right, canvas units, z = 0.
    void GetWorldCorners(Vec3 out[4]) const;
    Rect WorldRect() const;
    Vec2 Size() const { return {GetRect().width, GetRect().height}; }
    // Keeps the anchors; changes sizeDelta so the rect's size on `axis` becomes `size`.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetAnchoredPosition(Vec2 p);
    void SetSizeDelta(Vec2 s);
    // The parent object's RectTransform, null when the parent has none (or there is no parent).
    RectTransform* ParentRect() const;

    // The rect this one is laid out in: the parent's world rect, or the canvas.
    Rect ParentWorldRect() const;
    // World rect given the parent's world rect (no tree walk).
    Rect WorldRectIn(const Rect& parentWorld) const;

    // Cached world rects of every RectTransform are stale from here on.
    static void Touch();

private:
    struct Inputs {
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        bool operator==(const Inputs&) const = default;
    };
    Inputs CurrentInputs() const {
        return {anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta};
    }
    mutable Rect cachedWorld;
    mutable Inputs cachedInputs;
    mutable Vec2 cachedCanvas;
    mutable uint64_t cachedEpoch = 0;
    mutable uint64_t cachedHierarchy = 0;
};

}  // namespace Engine::UI
