#include "engine/ui/Image.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {

void Image::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    SpriteField(v, "sprite", sprite);
    // Authored as "imageType": "type" already names the component in a scene file.
    v.Field("imageType", type, {{"Simple", Simple}, {"Sliced", Sliced}});
    v.Field("preserveAspect", preserveAspect);
    v.Field("fillScreen", fillScreen);
}

void Image::SetSprite(const Sprite* s) {
    if (sprite == s) return;
    sprite = s;
    LayoutSystem::MarkDirty();
}

Rect Image::DrawRect() const {
    auto* rt = GetRectTransform();
    if (!rt) return {};
    if (fillScreen) {
        Vec2 size = Canvas::Size();
        return {0, 0, size.x, size.y};
    }
    Rect r = rt->WorldRect();
    if (!preserveAspect || type != Simple || !sprite || sprite->rect.width <= 0 ||
        sprite->rect.height <= 0 || r.width <= 0 || r.height <= 0)
        return r;
    float spriteAspect = sprite->rect.width / sprite->rect.height;
    if (r.width / r.height > spriteAspect) {
        float w = r.height * spriteAspect;
        return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    }
    float h = r.width / spriteAspect;
    return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

}  // namespace Engine::UI
