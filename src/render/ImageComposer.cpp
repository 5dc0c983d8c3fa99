/*
 * Does the software drawing on 32-bit ARGB surfaces: it cuts, scales and tints a sprite into a
 * picture of its final size, and lays fills and pictures onto a target inside a clip. Tint works
 * on straight alpha, while the blits blend premultiplied pixels, so Premultiply belongs between
 * the two. The functions that draw on a target cut their area to the clip first, and the clip
 * itself has to lie within the target.
 */
#include "render/ImageComposer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/ui/Sprite.h"

namespace Engine::Render {

namespace {
uint32_t* Row(SDL_Surface* surface, int y) {
    // The pitch counts bytes, so the step is taken before the cast to pixels.
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
}

// Source-over of a premultiplied pixel onto an opaque or premultiplied one.
inline uint32_t Over(uint32_t s, uint32_t d) {
    uint32_t inv = 255 - (s >> 24);
    // Two channels share one multiplication, each in its own 16 bits; 255 * 255 = 65025 still
    // fits.
    uint32_t rb = (d & 0x00ff00ffu) * inv;
    uint32_t ag = ((d >> 8) & 0x00ff00ffu) * inv;
    // Divides both lanes by 255 with rounding: 255 * 128 = 32640 becomes (32640 + 128 + 127) >> 8
    // = 128.
    rb = ((rb + 0x00800080u + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    ag = ((ag + 0x00800080u + ((ag >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    // No channel can carry into the next, because a premultiplied channel is at most its alpha and
    // the rest at most 255 minus alpha. A pixel with straight alpha would break this.
    return s + (rb | (ag << 8));
}

// Slice edges along one axis, in source and destination pixels.
struct Edges {
    int source[4], dest[4];
};

// The three slices of an axis: borders keep their size in canvas units, shrunk together when the
// picture is smaller than both.
Edges Slices(float from, float to, float low, float high, int size, float scale, float f) {
    // For source 0 to 30, borders of 10, size 50, scale 2 and f 1, the source edges are 0, 10, 20,
    // 30 and the destination edges 0, 20, 30, 50.
    return {
        {int(from), int(from + low), int(to - high), int(to)},
        {0, int(std::lround(low * scale * f)), size - int(std::lround(high * scale * f)), size}};
}
}  // namespace

uint8_t Byte(float v) {
    // Clamping comes first, so values outside 0 to 1 cannot wrap in the cast; 0.5 gives 128.
    return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

void Tint(SDL_Surface* surface, const Color& c) {
    // Opaque white changes nothing, so the pass over the pixels is saved.
    if (c.r >= 1 && c.g >= 1 && c.b >= 1 && c.a >= 1) return;
    uint32_t mr = Byte(c.r), mg = Byte(c.g), mb = Byte(c.b), ma = Byte(c.a);
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
        uint32_t* row = Row(surface, y);
        for (int x = 0; x < surface->w; ++x) {
            uint32_t p = row[x];
            // Adding 127 before the division rounds to the nearest value. Each channel is scaled
            // on its own, alpha included.
            uint32_t a = ((p >> 24) * ma + 127) / 255, r = (((p >> 16) & 0xff) * mr + 127) / 255;
            uint32_t g = (((p >> 8) & 0xff) * mg + 127) / 255, b = ((p & 0xff) * mb + 127) / 255;
            row[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    SDL_UnlockSurface(surface);
}

// Must run once for a picture: red 255 at alpha 128 becomes 128, and a second pass would darken it
// to 64.
void Premultiply(SDL_Surface* surface) {
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
        uint32_t* row = Row(surface, y);
        for (int x = 0; x < surface->w; ++x) {
            uint32_t p = row[x], a = p >> 24;
            if (a == 255) continue;
            uint32_t r = (((p >> 16) & 0xff) * a + 127) / 255,
                     g = (((p >> 8) & 0xff) * a + 127) / 255;
            uint32_t b = ((p & 0xff) * a + 127) / 255;
            row[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    SDL_UnlockSurface(surface);
}

bool AllOpaque(SDL_Surface* surface) {
    bool opaque = true;
    SDL_LockSurface(surface);
    // The flag ends the outer loop as well, so the surface is unlocked on the single way out.
    for (int y = 0; y < surface->h && opaque; ++y) {
        const uint32_t* row = Row(surface, y);
        for (int x = 0; x < surface->w; ++x)
            if ((row[x] >> 24) != 0xff) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(surface);
    return opaque;
}

SurfaceHandle ComposeImage(SDL_Surface* source, const Engine::UI::Sprite& sprite, bool sliced,
                           int w, int h, float scale, const Color& c) {
    SurfaceHandle canvas(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!canvas) return canvas;
    // Starts fully clear, so parts that no slice covers stay transparent.
    SDL_FillRect(canvas.get(), nullptr, 0);
    const Rect& s = sprite.rect;
    const Engine::UI::SpriteBorder& b = sprite.border;
    // Unsliced, the whole sprite is one slice and only the first two edges of each axis are used.
    Edges x{{int(s.x), int(s.XMax())}, {0, w}}, y{{int(s.y), int(s.YMax())}, {0, h}};
    int n = 1;  // slices an axis
    if (sliced) {
        // The small floor avoids dividing by zero when there are no borders. Borders of 20 + 20 at
        // scale 1 in a width of 30 give 0.75.
        float fx = std::min(1.f, w / std::max(1e-3f, (b.left + b.right) * scale));
        float fy = std::min(1.f, h / std::max(1e-3f, (b.top + b.bottom) * scale));
        // One factor for both axes keeps the corners in proportion.
        float f = std::min(fx, fy);
        x = Slices(s.x, s.XMax(), b.left, b.right, w, scale, f);
        y = Slices(s.y, s.YMax(), b.top, b.bottom, h, scale, f);
        n = 3;
    }
    for (int row = 0; row < n; ++row) {
        for (int col = 0; col < n; ++col) {
            SDL_Rect src{x.source[col], y.source[row], x.source[col + 1] - x.source[col],
                         y.source[row + 1] - y.source[row]};
            SDL_Rect dst{x.dest[col], y.dest[row], x.dest[col + 1] - x.dest[col],
                         y.dest[row + 1] - y.dest[row]};
            // A slice can be empty, such as the middle one when the shrunk borders fill the whole
            // size.
            if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) continue;
            // Equal sizes are copied without filtering, which keeps the pixels sharp.
            if (src.w == dst.w && src.h == dst.h)
                SDL_BlitSurface(source, &src, canvas.get(), &dst);
            else
                SDL_SoftStretchLinear(source, &src, canvas.get(), &dst);
        }
    }
    Tint(canvas.get(), c);
    return canvas;
}

void FillPixels(SDL_Surface* target, PixelRect clip, PixelRect area, const Color& c) {
    int x0 = std::max(area.x, clip.x), y0 = std::max(area.y, clip.y);
    int x1 = std::min(area.x + area.w, clip.x + clip.w);
    int y1 = std::min(area.y + area.h, clip.y + clip.h);
    if (x1 <= x0 || y1 <= y0) return;
    uint32_t a = Byte(c.a);
    // The colour arrives with straight alpha and is premultiplied here for Over. Truncating keeps
    // every channel at or below alpha.
    uint32_t pixel = a << 24 | uint32_t(Byte(c.r) * a / 255) << 16 |
                     uint32_t(Byte(c.g) * a / 255) << 8 | uint32_t(Byte(c.b) * a / 255);
    if (a == 255) {
        SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
        SDL_FillRect(target, &r, pixel);
        return;
    }
    for (int row = y0; row < y1; ++row) {
        uint32_t* d = Row(target, row);
        for (int col = x0; col < x1; ++col) d[col] = Over(pixel, d[col]);
    }
}

void BlitPixels(SDL_Surface* target, PixelRect clip, SDL_Surface* pixels, int x, int y,
                bool opaque) {
    int x0 = std::max(x, clip.x), y0 = std::max(y, clip.y);
    int x1 = std::min(x + pixels->w, clip.x + clip.w);
    int y1 = std::min(y + pixels->h, clip.y + clip.h);
    if (x1 <= x0 || y1 <= y0) return;
    for (int row = y0; row < y1; ++row) {
        const uint32_t* s = Row(pixels, row - y) - x;
        uint32_t* d = Row(target, row);
        // `opaque` has to be true only when every pixel has alpha 255, since the copy replaces the
        // target without blending.
        if (opaque) {
            std::memcpy(d + x0, s + x0, size_t(x1 - x0) * 4);
            continue;
        }
        // Sprites are mostly fully opaque or fully clear pixels: those skip the arithmetic.
        for (int col = x0; col < x1; ++col) {
            uint32_t p = s[col];
            uint32_t a = p >> 24;
            if (a == 255)
                d[col] = p;
            else if (a)
                d[col] = Over(p, d[col]);
        }
    }
}

// Goes over the target pixels and looks up where each came from, so the turned picture has no
// holes. `place` gives only the centre and the search box; the pixels are not scaled to it, so
// they should already have its size. Positive degrees turn clockwise on screen, where y grows
// downwards.
void BlitTurned(SDL_Surface* target, PixelRect clip, SDL_Surface* pixels, PixelRect place,
                double degrees) {
    double radians = degrees * 3.14159265358979323846 / 180, c = std::cos(radians),
           s = std::sin(radians);
    double cx = place.x + place.w / 2.0, cy = place.y + place.h / 2.0;
    // Half the diagonal covers every angle; the extra pixel leaves room for the blended edge.
    double reach = std::hypot(place.w, place.h) / 2 + 1;
    PixelRect box{int(std::floor(cx - reach)), int(std::floor(cy - reach)), 0, 0};
    box.w = int(std::ceil(cx + reach)) - box.x;
    box.h = int(std::ceil(cy + reach)) - box.y;
    box = Intersection(box, clip);
    if (box.Empty()) return;
    const int w = pixels->w, h = pixels->h;
    auto at = [&](int x, int y) -> uint32_t {
        // Neighbours outside the picture count as clear, which fades the turned edges smoothly.
        if (x < 0 || y < 0 || x >= w || y >= h) return 0;
        return Row(pixels, y)[x];
    };
    for (int row = box.y; row < box.y + box.h; ++row) {
        uint32_t* d = Row(target, row);
        for (int col = box.x; col < box.x + box.w; ++col) {
            // Back from the screen to the picture: the opposite turn.
            double dx = col + 0.5 - cx, dy = row + 0.5 - cy;
            // The halves convert between pixel centres and indexes: at 0 degrees the column at
            // place.x maps to u = 0 when the widths match.
            double u = c * dx + s * dy + w / 2.0 - 0.5, v = -s * dx + c * dy + h / 2.0 - 0.5;
            if (u <= -1 || v <= -1 || u >= w || v >= h) continue;
            int x0 = int(std::floor(u)), y0 = int(std::floor(v));
            // Weights in 256ths: a fraction of 0.25 gives 64 against 192. The two directions
            // multiply to 65536 in total, hence the shift by 16 below.
            uint32_t fx = uint32_t((u - x0) * 256), fy = uint32_t((v - y0) * 256);
            uint32_t p00 = at(x0, y0), p10 = at(x0 + 1, y0), p01 = at(x0, y0 + 1),
                     p11 = at(x0 + 1, y0 + 1);
            uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                uint32_t top = ((p00 >> shift) & 0xff) * (256 - fx) + ((p10 >> shift) & 0xff) * fx;
                uint32_t bottom =
                    ((p01 >> shift) & 0xff) * (256 - fx) + ((p11 >> shift) & 0xff) * fx;
                out |= (((top * (256 - fy) + bottom * fy) >> 16) & 0xff) << shift;
            }
            if (out >> 24) d[col] = Over(out, d[col]);
        }
    }
}

PixelRect Intersection(PixelRect a, PixelRect b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Boxes that do not meet give zero sizes, never negative ones.
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

PixelRect Union(PixelRect a, PixelRect b) {
    // An empty box must not count, or its position would stretch the result; this lets callers
    // start from an empty region and add to it.
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    // The result is the bounding box, so it may include pixels that lie in neither input.
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace Engine::Render
