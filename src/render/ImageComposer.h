#pragma once
// Pictures composed on 32-bit ARGB surfaces, for software targets: a sprite made once at its
// pixel size (nine slices, smooth scaling, tint baked in) and then copied 1:1, and our own
// copying and filling of premultiplied pixels, several times faster than SDL's software blitters.
#include <cstdint>

#include "engine/Math.h"
#include "render/SdlHandles.h"

namespace Engine::UI {
struct Sprite;
}

namespace Engine::Render {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
    bool operator==(const PixelRect&) const = default;
};

uint8_t Byte(float v);

// Multiplies every pixel by a colour, once, so that copies need no per-pixel modulation.
void Tint(SDL_Surface* surface, const Color& c);
void Premultiply(SDL_Surface* surface);
bool AllOpaque(SDL_Surface* surface);

// The sprite's rect of `source` (ARGB8888) at w x h pixels, nine-sliced when `sliced` (borders
// at `scale` pixels a unit), tinted by `c`. Null when no surface can be made.
SurfaceHandle ComposeImage(SDL_Surface* source, const Engine::UI::Sprite& sprite, bool sliced,
                           int w, int h, float scale, const Color& c);

// Direct drawing onto a locked ARGB8888 surface, inside `clip`: a premultiplied fill, and a copy
// of premultiplied pixels (blended, or copied as they are when `opaque`).
void FillPixels(SDL_Surface* target, PixelRect clip, PixelRect area, const Color& c);
void BlitPixels(SDL_Surface* target, PixelRect clip, SDL_Surface* pixels, int x, int y,
                bool opaque);
// The same turned `degrees` clockwise about the centre of `place` (where it would lie unturned),
// sampled smoothly.
void BlitTurned(SDL_Surface* target, PixelRect clip, SDL_Surface* pixels, PixelRect place,
                double degrees);

PixelRect Intersection(PixelRect a, PixelRect b);
// The smallest rect holding both; an empty one counts as nothing.
PixelRect Union(PixelRect a, PixelRect b);

}  // namespace Engine::Render
