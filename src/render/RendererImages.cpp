// The renderer's images: sprites as textures (an SDL renderer scales and nine-slices them while
// copying) or composed once at their pixel size (software targets), and plain rectangles.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteCache.h"
#include "render/DecodedPictures.h"
#include "render/Renderer.h"

namespace Engine::Render {

namespace {
Color Darker(const Color& c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// Whole pixels a drawn rect covers; empty when too large to compose.
SDL_Rect PixelBox(const SDL_FRect& dst) {
    SDL_Rect d{int(std::lround(dst.x)), int(std::lround(dst.y)), 0, 0};
    d.w = int(std::lround(dst.x + dst.w)) - d.x;
    d.h = int(std::lround(dst.y + dst.h)) - d.y;
    if (d.w > 8192 || d.h > 8192) d.w = d.h = 0;
    return d;
}
}  // namespace

// An image that paints every pixel of the canvas with opaque colour: plain, unclipped, unturned,
// fully opaque, from an opaque picture (or none) and not shrunk by a press.
bool Renderer::CoversCanvas(const DrawItem& item) {
    if (item.kind != DrawItem::Picture) return false;
    if (item.clip.x > 0 || item.clip.y > 0 || item.clip.x + item.clip.w < width ||
        item.clip.y + item.clip.h < height)
        return false;
    const auto& image = *static_cast<const Engine::UI::Image*>(item.what);
    if (image.color.a < 1 || image.rotation != 0 || item.press.scale != 1) return false;
    SDL_FRect dst = ToScreen(image.DrawRect());
    if (dst.x > 0 || dst.y > 0 || dst.x + dst.w < float(width) || dst.y + dst.h < float(height))
        return false;
    const Engine::UI::Sprite* sprite = image.GetSprite();
    if (!sprite || !sprite->valid) return true;  // drawn as a plain colour
    if (surface || software) {
        SDL_Rect d = PixelBox(dst);
        if (d.w <= 0 || d.h <= 0) return false;
        return ComposedImage(image, image.color, Sliced(image), d.w, d.h).opaque;
    }
    SpriteEntry* texture = SpriteTexture(sprite->file);
    if (!texture) return true;  // drawn as a plain colour
    const Rect& s = sprite->rect;
    return texture->alpha.RegionOpaque(int(s.x), int(s.y), int(s.width), int(s.height));
}

bool Renderer::Sliced(const Engine::UI::Image& image) {
    const Engine::UI::Sprite* sprite = image.GetSprite();
    return sprite && image.type == Engine::UI::Image::Sliced &&
           (sprite->border.left > 0 || sprite->border.right > 0 || sprite->border.top > 0 ||
            sprite->border.bottom > 0);
}

void Renderer::DrawImage(const Engine::UI::Image& image) {
    const Color c = press.tint < 1 ? Darker(image.color, press.tint) : image.color;
    if (c.a <= 0) return;
    ++stats.images;
    SDL_FRect dst = Screen(image.DrawRect());
    double angle = double(image.rotation);
    if (dst.w <= 0 || dst.h <= 0) return;
    const Engine::UI::Sprite* sprite = image.GetSprite();
    bool valid = sprite && sprite->valid;
    if (software && valid && DrawComposed(image, c, dst, angle)) return;
    SpriteEntry* texture = valid && !surface ? SpriteTexture(sprite->file) : nullptr;
    if (texture) {
        DrawSprite(*texture, image, c, dst, angle);
    } else if (surface) {
        int x = int(std::lround(dst.x)), y = int(std::lround(dst.y));
        FillPixels(surface, currentClip,
                   {x, y, int(std::lround(dst.x + dst.w)) - x, int(std::lround(dst.y + dst.h)) - y},
                   c);
    } else {
        SDL_SetRenderDrawBlendMode(target, c.a < 1 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(target, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
        SDL_RenderFillRectF(target, &dst);
        ++stats.draws;
    }
}

// Software targets: the image composed at its pixel size, copied 1:1. False when there is
// nothing composed to copy.
bool Renderer::DrawComposed(const Engine::UI::Image& image, const Color& c, const SDL_FRect& dst,
                            double angle) {
    SDL_Rect d = PixelBox(dst);
    if (d.w <= 0 || d.h <= 0) return true;  // nothing to draw
    const Baked& composed = ComposedImage(image, c, Sliced(image), d.w, d.h);
    if (composed.pixels) {
        if (angle != 0)
            BlitTurned(surface, currentClip, composed.pixels.get(), {d.x, d.y, d.w, d.h}, angle);
        else
            BlitPixels(surface, currentClip, composed.pixels.get(), d.x, d.y, composed.opaque);
        return true;
    }
    if (!composed.texture) return false;
    if (angle != 0)
        SDL_RenderCopyEx(target, composed.texture.get(), nullptr, &d, angle, nullptr,
                         SDL_FLIP_NONE);
    else
        SDL_RenderCopy(target, composed.texture.get(), nullptr, &d);
    ++stats.draws;
    return true;
}

// A sprite texture scaled by the renderer; nine-sliced, the borders keep their size in canvas
// units (sprite pixel = canvas unit), shrunk together when the rect is smaller than both.
void Renderer::DrawSprite(SpriteEntry& sprite, const Engine::UI::Image& image, const Color& c,
                          const SDL_FRect& dst, double angle) {
    SDL_Texture* texture = sprite.texture.get();
    SDL_SetTextureColorMod(texture, Byte(c.r), Byte(c.g), Byte(c.b));
    SDL_SetTextureAlphaMod(texture, Byte(c.a));
    // Opaque pixels are copied, not blended: blending reads back every pixel it writes.
    auto copy = [&](const SDL_Rect& src, const SDL_FRect& d) {
        bool blend =
            c.a < 1 || angle != 0 || !sprite.alpha.RegionOpaque(src.x, src.y, src.w, src.h);
        SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        if (angle != 0)
            SDL_RenderCopyExF(target, texture, &src, &d, angle, nullptr, SDL_FLIP_NONE);
        else
            SDL_RenderCopyF(target, texture, &src, &d);
        ++stats.draws;
    };
    const Rect& s = image.GetSprite()->rect;
    const Engine::UI::SpriteBorder& b = image.GetSprite()->border;
    if (!Sliced(image)) {
        copy({int(s.x), int(s.y), int(s.width), int(s.height)}, dst);
        return;
    }
    float scale = Engine::UI::Canvas::Scale();
    float fx = std::min(1.f, dst.w / std::max(1e-3f, (b.left + b.right) * scale));
    float fy = std::min(1.f, dst.h / std::max(1e-3f, (b.top + b.bottom) * scale));
    float f = std::min(fx, fy);
    float dl = b.left * scale * f, dr = b.right * scale * f;
    float dt = b.top * scale * f, db = b.bottom * scale * f;
    float sx[4] = {s.x, s.x + b.left, s.XMax() - b.right, s.XMax()};
    float sy[4] = {s.y, s.y + b.top, s.YMax() - b.bottom, s.YMax()};
    float dx[4] = {dst.x, dst.x + dl, dst.x + dst.w - dr, dst.x + dst.w};
    float dy[4] = {dst.y, dst.y + dt, dst.y + dst.h - db, dst.y + dst.h};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            SDL_Rect src{int(sx[col]), int(sy[row]), int(sx[col + 1] - sx[col]),
                         int(sy[row + 1] - sy[row])};
            SDL_FRect d{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
            if (src.w <= 0 || src.h <= 0 || d.w <= 0 || d.h <= 0) continue;
            copy(src, d);
        }
    }
}

SurfaceHandle Renderer::Decoded(const std::string& file, const std::string& path) {
    if (auto ready = prepared.sprites.find(file); ready != prepared.sprites.end()) {
        SurfaceHandle surface = std::move(ready->second);
        prepared.sprites.erase(ready);
        ++stats.prepared;
        return surface;
    }
    if (SurfaceHandle decoded = DecodedPictures::Copy(file)) {
        ++stats.prepared;
        return decoded;
    }
    return LoadPicture(path);
}

SpriteEntry* Renderer::SpriteTexture(const std::string& file) {
    if (SpriteEntry* known = cache.Texture(file)) return known->texture ? known : nullptr;
    SpriteEntry entry;
    std::string path = Engine::UI::SpriteCache::FullPath(file);
    if (std::string why = Engine::UI::SpriteCache::PictureProblem(path); !why.empty()) {
        Engine::Log::Error("Cannot draw sprite " + path + ": " + why);
        cache.AddTexture(file, std::move(entry));
        return nullptr;
    }
    if (SurfaceHandle decoded = Decoded(file, path)) {
        entry.texture.reset(SDL_CreateTextureFromSurface(target, decoded.get()));
        if (entry.texture) {
            SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
            entry.alpha = SpriteAlpha::Of(decoded.get());
        }
    }
    if (!entry.texture) Engine::Log::Error("Cannot draw sprite " + path + ": " + IMG_GetError());
    SpriteEntry& added = cache.AddTexture(file, std::move(entry));
    return added.texture ? &added : nullptr;
}

SDL_Surface* Renderer::SpritePixels(const std::string& file) {
    if (SpriteEntry* known = cache.Pixels(file)) return known->pixels.get();
    SpriteEntry entry;
    std::string path = Engine::UI::SpriteCache::FullPath(file);
    if (std::string why = Engine::UI::SpriteCache::PictureProblem(path); !why.empty()) {
        Engine::Log::Error("Cannot draw sprite " + path + ": " + why);
        cache.AddPixels(file, std::move(entry));
        return nullptr;
    }
    if (SurfaceHandle loaded = Decoded(file, path))
        entry.pixels.reset(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!entry.pixels)
        Engine::Log::Error("Cannot draw sprite " + path + ": " + IMG_GetError());
    else
        SDL_SetSurfaceBlendMode(entry.pixels.get(), SDL_BLENDMODE_NONE);
    return cache.AddPixels(file, std::move(entry)).pixels.get();
}

const Baked& Renderer::ComposedImage(const Engine::UI::Image& image, const Color& c, bool sliced,
                                     int w, int h) {
    const Engine::UI::Sprite* sprite = image.GetSprite();
    const Rect& s = sprite->rect;
    const Engine::UI::SpriteBorder& b = sprite->border;
    float scale = Engine::UI::Canvas::Scale();
    std::string key = sprite->file;
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, "|%g,%g,%g,%g|%g,%g,%g,%g|%d|%dx%d|%g|%02x%02x%02x%02x",
                  s.x, s.y, s.width, s.height, b.left, b.bottom, b.right, b.top, int(sliced), w, h,
                  sliced ? scale : 0.f, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    key += numbers;
    if (const Baked* known = cache.Composed(key)) return *known;
    Baked entry;
    SDL_Surface* source = SpritePixels(sprite->file);
    SurfaceHandle canvas = source ? ComposeImage(source, *sprite, sliced, w, h, scale, c) : nullptr;
    if (canvas) {
        // Opaque results are copied without blending (the background, photos).
        entry.opaque = AllOpaque(canvas.get());
        if (surface) {
            Premultiply(canvas.get());
            entry.pixels = std::move(canvas);
        } else {
            entry.texture.reset(SDL_CreateTextureFromSurface(target, canvas.get()));
            if (entry.texture)
                SDL_SetTextureBlendMode(entry.texture.get(),
                                        entry.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        }
    }
    return cache.AddComposed(std::move(key), std::move(entry));
}

}  // namespace Engine::Render
