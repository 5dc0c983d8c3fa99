#pragma once
// Sprite: a rectangle of an image file plus a nine-slice border. Only metadata lives here (the
// pixel size comes from the PNG header), so layout needs no image library; the renderer loads
// the pixels from SpriteCache::FullPath(file).
#include <string>

#include "engine/Math.h"

namespace Engine {
class FieldVisitor;
}

namespace Engine::UI {

struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;  // pixels
    bool operator==(const SpriteBorder&) const = default;
};

struct Sprite {
    std::string file;      // relative to the assets folder ("sprites/ui/panel.png")
    std::string path;      // the file's full path when it was made
    Rect rect;             // pixels of the image file, origin top-left of the file, y down
    SpriteBorder border;   // nine-slice insets in pixels (all 0 = not sliced)
    int textureWidth = 0;  // the whole file, from its header
    int textureHeight = 0;
    bool valid = false;  // false: missing or damaged file (drawn as plain colour)

    float Width() const { return rect.width; }
    float Height() const { return rect.height; }
};

// Authored sprite field: "sprites/ui/panel.png" or {"file": ..., "rect": [x,y,w,h],
// "border": [l,b,r,t]}; null or absent keeps the value. Bad values log an error and keep it.
void SpriteField(FieldVisitor& v, const char* name, const Sprite*& sprite);
void SpriteField(FieldVisitor& v, const char* name, Sprite*& sprite);

}  // namespace Engine::UI
