#include "render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SpriteCache.h"
#include "engine/ui/Text.h"
#include "render/FontLibrary.h"

namespace Engine::Render {

namespace {
// Text textures not drawn for this many frames are freed.
constexpr uint64_t kTextTextureLifetime = 300;
// Decoded pictures kept however long they go undrawn, up to this many.
constexpr size_t kSpriteBound = 64;
// Pictures up to this size keep their alpha values, to tell which parts are opaque.
constexpr size_t kAlphaKeptPixels = 256 * 256;

uint8_t Byte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

// Multiplies every pixel of an ARGB8888 surface by a colour, once, so that copies need no
// per-pixel modulation (the software blitter's slowest path).
void Tint(SDL_Surface* surface, const Color& c) {
    if (c.r >= 1 && c.g >= 1 && c.b >= 1 && c.a >= 1) return;
    uint32_t mr = Byte(c.r), mg = Byte(c.g), mb = Byte(c.b), ma = Byte(c.a);
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            uint32_t p = row[x];
            uint32_t a = ((p >> 24) * ma + 127) / 255, r = (((p >> 16) & 0xff) * mr + 127) / 255;
            uint32_t g = (((p >> 8) & 0xff) * mg + 127) / 255, b = ((p & 0xff) * mb + 127) / 255;
            row[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    SDL_UnlockSurface(surface);
}

void Premultiply(SDL_Surface* surface) {
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                y * surface->pitch);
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

// Source-over of a premultiplied pixel onto an opaque or premultiplied one.
inline uint32_t Over(uint32_t s, uint32_t d) {
    uint32_t inv = 255 - (s >> 24);
    uint32_t rb = (d & 0x00ff00ffu) * inv;
    uint32_t ag = ((d >> 8) & 0x00ff00ffu) * inv;
    rb = ((rb + 0x00800080u + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    ag = ((ag + 0x00800080u + ((ag >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    return s + (rb | (ag << 8));
}

SDL_FRect ToScreen(const Rect& canvas) {
    Rect r = Engine::UI::Canvas::CanvasToScreenRect(canvas);
    return {r.x, r.y, r.width, r.height};
}

Color Darker(const Color& c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}
}  // namespace

SDL_FRect Renderer::Screen(const Rect& canvas) const {
    SDL_FRect r = ToScreen(canvas);
    if (press.scale == 1) return r;
    // A pressed widget shrinks slightly towards its centre, with everything on it.
    return {press.centre.x + (r.x - press.centre.x) * press.scale,
            press.centre.y + (r.y - press.centre.y) * press.scale, r.w * press.scale,
            r.h * press.scale};
}

Renderer::Renderer(SDL_Renderer* target_, FontLibrary& fonts_) : target(target_), fonts(fonts_) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(target, &info) == 0)
        software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

Renderer::Renderer(SDL_Surface* surface_, FontLibrary& fonts_)
    : surface(surface_), fonts(fonts_), software(true) {}

void Renderer::FillDirect(int x, int y, int w, int h, const Color& c) {
    int x0 = std::max(x, currentClip.x), y0 = std::max(y, currentClip.y);
    int x1 = std::min(x + w, currentClip.x + currentClip.w);
    int y1 = std::min(y + h, currentClip.y + currentClip.h);
    if (x1 <= x0 || y1 <= y0) return;
    uint32_t a = Byte(c.a);
    uint32_t pixel = a << 24 | uint32_t(Byte(c.r) * a / 255) << 16 |
                     uint32_t(Byte(c.g) * a / 255) << 8 | uint32_t(Byte(c.b) * a / 255);
    if (a == 255) {
        SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
        SDL_FillRect(surface, &r, pixel);
        return;
    }
    for (int row = y0; row < y1; ++row) {
        auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                              row * surface->pitch);
        for (int col = x0; col < x1; ++col) d[col] = Over(pixel, d[col]);
    }
}

void Renderer::BlitDirect(SDL_Surface* pixels, int x, int y, bool opaque) {
    int x0 = std::max(x, currentClip.x), y0 = std::max(y, currentClip.y);
    int x1 = std::min(x + pixels->w, currentClip.x + currentClip.w);
    int y1 = std::min(y + pixels->h, currentClip.y + currentClip.h);
    if (x1 <= x0 || y1 <= y0) return;
    for (int row = y0; row < y1; ++row) {
        const auto* s =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels->pixels) +
                                              (row - y) * pixels->pitch) -
            x;
        auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                              row * surface->pitch);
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

Renderer::~Renderer() {
    DropCaches();
}

void Renderer::DropCaches() {
    for (auto& [file, texture] : sprites)
        if (texture) SDL_DestroyTexture(texture);
    sprites.clear();
    alphas.clear();
    for (auto& [key, entry] : texts) {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
        if (entry.pixels) SDL_FreeSurface(entry.pixels);
    }
    texts.clear();
    for (auto& [file, surface] : surfaces)
        if (surface) SDL_FreeSurface(surface);
    surfaces.clear();
    spriteUsed.clear();
    prepared = {};
    for (auto& [key, entry] : composed) {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
        if (entry.pixels) SDL_FreeSurface(entry.pixels);
    }
    composed.clear();
}

void Renderer::Draw(Engine::Scene& scene) {
    ++frame;
    stats = {};
    if (surface) {
        width = surface->w;
        height = surface->h;
    } else {
        // The window may place the canvas in a viewport (letterboxed); drawing stays inside it.
        SDL_Rect viewport;
        SDL_RenderGetViewport(target, &viewport);
        width = viewport.w;
        height = viewport.h;
    }
    // What to draw, in order, first; then only what is not hidden under a later opaque picture
    // that covers the whole canvas (a page over the one it opened from).
    items.clear();
    currentClip = {0, 0, width, height};
    for (Engine::GameObject* root : scene.Roots())
        DrawTree(*root, {0, 0, width, height}, false, nullptr);
    size_t first = items.size();
    while (first > 0 && !CoversCanvas(items[first - 1])) --first;
    bool covered = first > 0;
    if (covered) stats.hidden = int(--first);
    if (surface) {
        if (!covered)
            SDL_FillRect(surface, nullptr,
                         0xff000000u | uint32_t(Byte(background.r)) << 16 |
                             uint32_t(Byte(background.g)) << 8 | Byte(background.b));
        SDL_LockSurface(surface);
        DrawItems(first);
        SDL_UnlockSurface(surface);
    } else {
        SDL_RenderSetClipRect(target, nullptr);
        currentClip = {0, 0, width, height};
        if (!covered) {
            SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(target, Byte(background.r), Byte(background.g),
                                   Byte(background.b), 255);
            SDL_RenderFillRect(target, nullptr);
            ++stats.draws;
        }
        DrawItems(first);
        SDL_RenderSetClipRect(target, nullptr);
        currentClip = {0, 0, width, height};
        DrawFocusRing();
    }
    press = {};
    if (frame % 60 == 0) EvictUnused();
    prepared = {};  // what this picture did not ask for is not on screen
    stats.textTextures = int(texts.size());
    stats.spriteTextures = int(sprites.size() + surfaces.size());
}

void Renderer::DrawItems(size_t first) {
    for (size_t i = first; i < items.size(); ++i) {
        const Item& item = items[i];
        press = item.press;
        SetClip(item.clip);
        switch (item.kind) {
            case Item::Picture:
                DrawImage(*static_cast<const Engine::UI::Image*>(item.what));
                break;
            case Item::Label:
                DrawText(*static_cast<const Engine::UI::Text*>(item.what));
                break;
            case Item::Bar:
                DrawScrollbar(*static_cast<const Engine::UI::ScrollRect*>(item.what));
                break;
        }
    }
}

// An image that paints every pixel of the canvas with opaque colour: plain, unclipped, unturned,
// fully opaque, from an opaque picture (or none) and not shrunk by a press.
bool Renderer::CoversCanvas(const Item& item) {
    if (item.kind != Item::Picture) return false;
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
        int w = int(std::lround(dst.x + dst.w)) - int(std::lround(dst.x));
        int h = int(std::lround(dst.y + dst.h)) - int(std::lround(dst.y));
        if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return false;
        return ComposedImage(image, image.color, Sliced(image), w, h)->opaque;
    }
    SDL_Texture* texture = SpriteTexture(sprite->file);
    if (!texture) return true;  // drawn as a plain colour
    const Rect& s = sprite->rect;
    return RegionOpaque(texture, {int(s.x), int(s.y), int(s.width), int(s.height)});
}

void Renderer::SetClip(PixelRect clip) {
    if (clip.x == currentClip.x && clip.y == currentClip.y && clip.w == currentClip.w &&
        clip.h == currentClip.h)
        return;
    currentClip = clip;
    if (surface) return;
    SDL_Rect r{clip.x, clip.y, clip.w, clip.h};
    SDL_RenderSetClipRect(target, &r);
}

bool Renderer::Sliced(const Engine::UI::Image& image) {
    const Engine::UI::Sprite* sprite = image.GetSprite();
    return sprite && image.type == Engine::UI::Image::Sliced &&
           (sprite->border.left > 0 || sprite->border.right > 0 || sprite->border.top > 0 ||
            sprite->border.bottom > 0);
}

namespace {
// A child that a layout group places inside a clipped viewport (a scroll view's list entry)
// and that lies wholly outside the clip is not drawn, subtree and all: list entries keep their
// content inside their own rect, so a long list costs only what shows.
bool CulledEntry(const Engine::GameObject& object, const Rect& clipCanvas) {
    const Engine::GameObject* parent = object.Parent();
    if (!parent) return false;
    auto* group = parent->GetComponent<Engine::UI::LayoutGroup>();
    if (!group || !group->IsActiveAndEnabled()) return false;
    auto* rt = object.GetComponent<Engine::UI::RectTransform>();
    if (!rt) return false;
    Rect r = rt->WorldRect();
    return r.XMax() < clipCanvas.x || r.x > clipCanvas.XMax() || r.YMax() < clipCanvas.y ||
           r.y > clipCanvas.YMax();
}
}  // namespace

void Renderer::DrawTree(Engine::GameObject& object, PixelRect clip, bool underCanvas,
                        const Rect* clipCanvas) {
    if (!object.ActiveInHierarchy()) return;
    underCanvas = underCanvas || object.GetComponent<Engine::UI::Canvas>() != nullptr;
    Rect viewport;
    PressLook outer = press;
    if (underCanvas && press.scale == 1) {
        if (auto* selectable = object.GetComponent<Engine::UI::Selectable>()) {
            float amount = selectable->PressAmount();
            auto* rect = object.GetComponent<Engine::UI::RectTransform>();
            if (amount > 0 && rect) {
                SDL_FRect r = ToScreen(rect->WorldRect());
                press.scale = 1 - (1 - Engine::UI::Selectable::kPressedScale) * amount;
                press.tint = 1 - (1 - Engine::UI::Selectable::kPressedTint) * amount;
                press.centre = {r.x + r.w / 2, r.y + r.h / 2};
            }
        }
    }
    if (underCanvas) {
        if (clipCanvas && CulledEntry(object, *clipCanvas)) {
            ++stats.culled;
            press = outer;
            return;
        }
        // Typed lookups (cached on the object) instead of a cast per component per frame.
        const auto* image = object.GetComponent<Engine::UI::Image>();
        const auto* text = object.GetComponent<Engine::UI::Text>();
        if (image && !image->IsActiveAndEnabled()) image = nullptr;
        if (text && !text->IsActiveAndEnabled()) text = nullptr;
        bool textFirst = false;
        if (image && text)  // both on one object: attach order decides
            for (auto& component : object.Components()) {
                if (component.get() == image) break;
                if (component.get() == text) {
                    textFirst = true;
                    break;
                }
            }
        if (textFirst) {
            items.push_back({Item::Label, text, clip, press});
            text = nullptr;
        }
        if (image) items.push_back({Item::Picture, image, clip, press});
        if (text) items.push_back({Item::Label, text, clip, press});
        // Scroll views and paged lists show their subtree only inside their viewport.
        if (Engine::UI::LayoutSystem::ClipRectOf(object, viewport)) {
            SDL_FRect v = ToScreen(viewport);
            int x0 = std::max(clip.x, int(std::floor(v.x)));
            int y0 = std::max(clip.y, int(std::floor(v.y)));
            int x1 = std::min(clip.x + clip.w, int(std::ceil(v.x + v.w)));
            int y1 = std::min(clip.y + clip.h, int(std::ceil(v.y + v.h)));
            clip = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
            if (clip.Empty()) {
                press = outer;
                return;
            }
            if (clipCanvas) {
                float x0c = std::max(viewport.x, clipCanvas->x);
                float y0c = std::max(viewport.y, clipCanvas->y);
                float x1c = std::min(viewport.XMax(), clipCanvas->XMax());
                float y1c = std::min(viewport.YMax(), clipCanvas->YMax());
                viewport = {x0c, y0c, std::max(0.f, x1c - x0c), std::max(0.f, y1c - y0c)};
            }
            clipCanvas = &viewport;
        }
    }
    for (Engine::GameObject* child : object.Children())
        DrawTree(*child, clip, underCanvas, clipCanvas);
    if (underCanvas)
        if (auto* scroll = object.GetComponent<Engine::UI::ScrollRect>();
            scroll && scroll->IsActiveAndEnabled())
            items.push_back({Item::Bar, scroll, clip, press});
    press = outer;
}

void Renderer::DrawFocusRing() {
    Rect r;
    if (!Engine::UI::FocusNavigator::HasCurrent() ||
        !Engine::UI::FocusNavigator::Current().FocusRect(r))
        return;
    // A bright ring inside a dark one reads on light and dark backgrounds alike.
    float t = std::max(2.f, std::round(6 * Engine::UI::Canvas::Scale()));
    auto ring = [&](float inset, float thickness, const Color& c) {
        SDL_FRect o{r.x - inset, r.y - inset, r.width + 2 * inset, r.height + 2 * inset};
        FillRect({o.x, o.y, o.w, thickness}, c);
        FillRect({o.x, o.y + o.h - thickness, o.w, thickness}, c);
        FillRect({o.x, o.y + thickness, thickness, o.h - 2 * thickness}, c);
        FillRect({o.x + o.w - thickness, o.y + thickness, thickness, o.h - 2 * thickness}, c);
    };
    ring(2 * t, t, {0.07f, 0.10f, 0.14f, 1});
    ring(t, t, {1, 0.80f, 0.16f, 1});
}

void Renderer::DrawScrollbar(const Engine::UI::ScrollRect& scroll) {
    Rect thumb;
    float alpha = 0;
    if (!scroll.Scrollbar(thumb, alpha)) return;
    FillRect(Screen(thumb), {0.10f, 0.13f, 0.17f, 0.45f * alpha});
}

void Renderer::FillRect(const SDL_FRect& r, const Color& c) {
    if (surface) {
        int x = int(std::lround(r.x)), y = int(std::lround(r.y));
        FillDirect(x, y, int(std::lround(r.x + r.w)) - x, int(std::lround(r.y + r.h)) - y, c);
        return;
    }
    SDL_SetRenderDrawBlendMode(target, c.a < 1 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(target, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    SDL_RenderFillRectF(target, &r);
    ++stats.draws;
}

SDL_Texture* Renderer::SpriteTexture(const std::string& file) {
    spriteUsed[file] = frame;
    auto it = sprites.find(file);
    if (it != sprites.end()) return it->second;
    SDL_Texture* texture = nullptr;
    std::string path = Engine::UI::SpriteCache::FullPath(file);
    std::string why = Engine::UI::SpriteCache::PictureProblem(path);
    if (!why.empty()) {
        Engine::Log::Error("Cannot draw sprite " + path + ": " + why);
        sprites.emplace(file, nullptr);
        return nullptr;
    }
    if (SDL_Surface* surface = Decoded(file, path)) {
        texture = SDL_CreateTextureFromSurface(target, surface);
        if (texture) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            alphas[texture] = AlphaOf(surface);
        }
        SDL_FreeSurface(surface);
    }
    if (!texture) Engine::Log::Error("Cannot draw sprite " + path + ": " + IMG_GetError());
    sprites.emplace(file, texture);
    return texture;
}

SDL_Surface* Renderer::Decoded(const std::string& file, const std::string& path) {
    if (auto ready = prepared.sprites.find(file); ready != prepared.sprites.end()) {
        SDL_Surface* surface = ready->second;
        prepared.sprites.erase(ready);
        ++stats.prepared;
        return surface;
    }
    return IMG_Load(path.c_str());
}

Renderer::Alpha Renderer::AlphaOf(SDL_Surface* picture) {
    Alpha alpha;
    if (!picture->format->Amask && !SDL_HasColorKey(picture)) return alpha;  // opaque
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) {
        alpha.opaque = false;
        return alpha;
    }
    std::vector<uint8_t> values(size_t(argb->w) * size_t(argb->h));
    bool opaque = true;
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            uint8_t a = uint8_t(row[x] >> 24);
            values[size_t(y) * size_t(argb->w) + size_t(x)] = a;
            opaque = opaque && a == 255;
        }
    }
    SDL_UnlockSurface(argb);
    alpha.opaque = opaque;
    // Parts of a small picture (a nine-sliced card's middle) may be opaque where its corners are
    // not; a large one counts as a whole.
    if (!opaque && values.size() <= kAlphaKeptPixels) {
        alpha.width = argb->w;
        alpha.height = argb->h;
        alpha.values = std::move(values);
    }
    SDL_FreeSurface(argb);
    return alpha;
}

bool Renderer::RegionOpaque(SDL_Texture* texture, const SDL_Rect& r) {
    auto it = alphas.find(texture);
    if (it == alphas.end()) return false;
    Alpha& alpha = it->second;
    if (alpha.opaque) return true;
    if (alpha.values.empty()) return false;
    for (const Alpha::Region& region : alpha.regions)
        if (region.x == r.x && region.y == r.y && region.w == r.w && region.h == r.h)
            return region.opaque;
    // Linear filtering samples a pixel beyond the edge too.
    int x0 = std::max(0, r.x - 1), y0 = std::max(0, r.y - 1);
    int x1 = std::min(alpha.width, r.x + r.w + 1), y1 = std::min(alpha.height, r.y + r.h + 1);
    bool opaque = x0 < x1 && y0 < y1;
    for (int y = y0; y < y1 && opaque; ++y)
        for (int x = x0; x < x1 && opaque; ++x)
            opaque = alpha.values[size_t(y) * size_t(alpha.width) + size_t(x)] == 255;
    alpha.regions.push_back({r.x, r.y, r.w, r.h, opaque});
    return opaque;
}

SDL_Surface* Renderer::SpriteSurface(const std::string& file) {
    spriteUsed[file] = frame;
    auto it = surfaces.find(file);
    if (it != surfaces.end()) return it->second;
    SDL_Surface* converted = nullptr;
    std::string path = Engine::UI::SpriteCache::FullPath(file);
    if (std::string why = Engine::UI::SpriteCache::PictureProblem(path); !why.empty()) {
        Engine::Log::Error("Cannot draw sprite " + path + ": " + why);
        surfaces.emplace(file, nullptr);
        return nullptr;
    }
    if (SDL_Surface* loaded = Decoded(file, path)) {
        converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
    }
    if (!converted)
        Engine::Log::Error("Cannot draw sprite " + path + ": " + IMG_GetError());
    else
        SDL_SetSurfaceBlendMode(converted, SDL_BLENDMODE_NONE);
    surfaces.emplace(file, converted);
    return converted;
}

const Renderer::Composed* Renderer::ComposedImage(const Engine::UI::Image& image, const Color& c,
                                                  bool sliced, int w, int h) {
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
    auto it = composed.find(key);
    if (it != composed.end()) {
        it->second.lastUsed = frame;
        return &it->second;
    }
    Composed entry;
    entry.lastUsed = frame;
    SDL_Surface* source = SpriteSurface(sprite->file);
    SDL_Surface* canvas =
        source ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    if (canvas) {
        SDL_FillRect(canvas, nullptr, 0);
        // Slice edges in source and destination pixels (one slice when not sliced).
        int sx[4], sy[4], dx[4], dy[4];
        int n = 1;
        if (sliced) {
            float fx = std::min(1.f, w / std::max(1e-3f, (b.left + b.right) * scale));
            float fy = std::min(1.f, h / std::max(1e-3f, (b.top + b.bottom) * scale));
            float f = std::min(fx, fy);
            sx[0] = int(s.x);
            sx[1] = int(s.x + b.left);
            sx[2] = int(s.XMax() - b.right);
            sx[3] = int(s.XMax());
            sy[0] = int(s.y);
            sy[1] = int(s.y + b.top);
            sy[2] = int(s.YMax() - b.bottom);
            sy[3] = int(s.YMax());
            dx[0] = 0;
            dx[1] = int(std::lround(b.left * scale * f));
            dx[2] = w - int(std::lround(b.right * scale * f));
            dx[3] = w;
            dy[0] = 0;
            dy[1] = int(std::lround(b.top * scale * f));
            dy[2] = h - int(std::lround(b.bottom * scale * f));
            dy[3] = h;
            n = 3;
        } else {
            sx[0] = int(s.x);
            sx[1] = int(s.XMax());
            sy[0] = int(s.y);
            sy[1] = int(s.YMax());
            dx[0] = 0;
            dx[1] = w;
            dy[0] = 0;
            dy[1] = h;
        }
        for (int row = 0; row < n; ++row) {
            for (int col = 0; col < n; ++col) {
                SDL_Rect src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
                SDL_Rect dst{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
                if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) continue;
                if (src.w == dst.w && src.h == dst.h)
                    SDL_BlitSurface(source, &src, canvas, &dst);
                else
                    SDL_SoftStretchLinear(source, &src, canvas, &dst);
            }
        }
        Tint(canvas, c);
        // Opaque results are copied without blending (the background, photos).
        entry.opaque = true;
        SDL_LockSurface(canvas);
        for (int y = 0; y < h && entry.opaque; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(canvas->pixels) + y * canvas->pitch);
            for (int x = 0; x < w; ++x)
                if ((row[x] >> 24) != 0xff) {
                    entry.opaque = false;
                    break;
                }
        }
        SDL_UnlockSurface(canvas);
        if (surface) {
            Premultiply(canvas);
            entry.pixels = canvas;
        } else {
            entry.texture = SDL_CreateTextureFromSurface(target, canvas);
            SDL_FreeSurface(canvas);
            if (entry.texture)
                SDL_SetTextureBlendMode(entry.texture,
                                        entry.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        }
    }
    return &composed.emplace(std::move(key), entry).first->second;
}

void Renderer::DrawImage(const Engine::UI::Image& image) {
    const Color c = press.tint < 1 ? Darker(image.color, press.tint) : image.color;
    if (c.a <= 0) return;
    ++stats.images;
    SDL_FRect dst = Screen(image.DrawRect());
    // Rotation (spinners) only where the target can rotate: not in direct surface drawing.
    double angle = surface ? 0.0 : double(image.rotation);
    if (dst.w <= 0 || dst.h <= 0) return;
    const Engine::UI::Sprite* sprite = image.GetSprite();
    bool sliced = Sliced(image);
    if (software && sprite && sprite->valid) {
        SDL_Rect d{int(std::lround(dst.x)), int(std::lround(dst.y)), 0, 0};
        d.w = int(std::lround(dst.x + dst.w)) - d.x;
        d.h = int(std::lround(dst.y + dst.h)) - d.y;
        if (d.w <= 0 || d.h <= 0 || d.w > 8192 || d.h > 8192) return;
        const Composed* composedImage = ComposedImage(image, c, sliced, d.w, d.h);
        if (composedImage->pixels) {
            BlitDirect(composedImage->pixels, d.x, d.y, composedImage->opaque);
            return;
        }
        if (composedImage->texture) {
            if (angle != 0)
                SDL_RenderCopyEx(target, composedImage->texture, nullptr, &d, angle, nullptr,
                                 SDL_FLIP_NONE);
            else
                SDL_RenderCopy(target, composedImage->texture, nullptr, &d);
            ++stats.draws;
            return;
        }
    }
    SDL_Texture* texture =
        sprite && sprite->valid && !surface ? SpriteTexture(sprite->file) : nullptr;
    if (!texture && surface) {
        int x = int(std::lround(dst.x)), y = int(std::lround(dst.y));
        FillDirect(x, y, int(std::lround(dst.x + dst.w)) - x, int(std::lround(dst.y + dst.h)) - y,
                   c);
        return;
    }
    if (!texture) {
        SDL_SetRenderDrawBlendMode(target, c.a < 1 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(target, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
        SDL_RenderFillRectF(target, &dst);
        ++stats.draws;
        return;
    }
    SDL_SetTextureColorMod(texture, Byte(c.r), Byte(c.g), Byte(c.b));
    SDL_SetTextureAlphaMod(texture, Byte(c.a));
    // Opaque pixels are copied, not blended: blending reads back every pixel it writes.
    auto copy = [&](const SDL_Rect& src, const SDL_FRect& d) {
        bool blend = c.a < 1 || angle != 0 || !RegionOpaque(texture, src);
        SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        if (angle != 0)
            SDL_RenderCopyExF(target, texture, &src, &d, angle, nullptr, SDL_FLIP_NONE);
        else
            SDL_RenderCopyF(target, texture, &src, &d);
        ++stats.draws;
    };
    const Rect& s = sprite->rect;
    const Engine::UI::SpriteBorder& b = sprite->border;
    if (!sliced) {
        copy({int(s.x), int(s.y), int(s.width), int(s.height)}, dst);
        return;
    }
    // Nine-slice: borders keep their size in canvas units (sprite pixel = canvas unit), shrunk
    // together when the rect is smaller than both borders.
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

void Renderer::DrawText(const Engine::UI::Text& text) {
    if (text.color.a <= 0 || text.GetText().empty()) return;
    ++stats.texts;
    for (const Engine::UI::TextRun& run : text.Layout().runs) DrawRun(run, text.color.a);
}

std::string Renderer::TextKey(const Engine::UI::TextRun& run, int pixelSize, bool withColour,
                              float alpha) {
    std::string key;
    key.reserve(run.text.size() + 8);
    key += char('0' + (run.bold ? 1 : 0) + (run.italic ? 2 : 0));
    key += std::to_string(pixelSize);
    key += '|';
    if (withColour) {
        char colour[12];
        std::snprintf(colour, sizeof colour, "%02x%02x%02x%02x|", Byte(run.color.r),
                      Byte(run.color.g), Byte(run.color.b), Byte(run.color.a * alpha));
        key += colour;
    }
    key += run.text;
    return key;
}

int Renderer::PixelSize(const Engine::UI::TextRun& run) {
    return std::max(1, int(std::lround(run.size * Engine::UI::Canvas::Scale())));
}

const Renderer::TextTexture* Renderer::TextFor(const Engine::UI::TextRun& run, int pixelSize,
                                               float alpha) {
    std::string key = TextKey(run, pixelSize, software, alpha);  // colour baked in, see Tint
    auto it = texts.find(key);
    if (it != texts.end()) {
        it->second.lastUsed = frame;
        return &it->second;
    }
    TextTexture entry;
    entry.lastUsed = frame;
    // White glyphs, tinted per draw, so one texture serves every colour.
    SDL_Surface* rendered = nullptr;
    auto ready = prepared.texts.find(software ? TextKey(run, pixelSize, false, alpha) : key);
    if (ready != prepared.texts.end()) {
        rendered = ready->second.surface;
        entry.ascent = ready->second.ascent;
        prepared.texts.erase(ready);
        ++stats.prepared;
    } else if (TTF_Font* font = fonts.Get(run.bold, pixelSize, run.italic)) {
        rendered = TTF_RenderUTF8_Blended(font, run.text.c_str(), {255, 255, 255, 255});
        entry.ascent = TTF_FontAscent(font);
    }
    if (rendered) {
        SDL_Surface* surface = rendered;
        if (software) {
            surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(rendered);
            if (!surface) return &texts.emplace(std::move(key), entry).first->second;
            Tint(surface, {run.color.r, run.color.g, run.color.b, run.color.a * alpha});
        }
        entry.width = surface->w;
        entry.height = surface->h;
        if (this->surface) {
            Premultiply(surface);
            entry.pixels = surface;
        } else {
            entry.texture = SDL_CreateTextureFromSurface(target, surface);
            SDL_FreeSurface(surface);
            if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        }
    }
    return &texts.emplace(std::move(key), entry).first->second;
}

void Renderer::DrawRun(const Engine::UI::TextRun& run, float alpha) {
    if (run.text.empty()) return;
    int pixelSize = PixelSize(run);
    const TextTexture* t = TextFor(run, pixelSize, alpha);
    SDL_FRect line = Screen(run.rect);
    const Color& c = run.color;
    if (t->pixels) {
        BlitDirect(t->pixels, int(std::lround(line.x)),
                   int(std::lround(line.y + (line.h - float(t->height)) / 2)), false);
    } else if (t->texture) {
        if (!software) {
            SDL_SetTextureColorMod(t->texture, Byte(c.r), Byte(c.g), Byte(c.b));
            SDL_SetTextureAlphaMod(t->texture, Byte(c.a * alpha));
        }
        // Centre the font's own line box in the laid-out line.
        SDL_Rect dst{int(std::lround(line.x)),
                     int(std::lround(line.y + (line.h - float(t->height)) / 2)), t->width,
                     t->height};
        SDL_RenderCopy(target, t->texture, nullptr, &dst);
        ++stats.draws;
    }
    if (run.underline) {
        float y = std::round(line.y + (line.h - float(t->height)) / 2 + float(t->ascent) + 2);
        SDL_FRect bar{line.x, y, line.w, std::max(1.f, float(pixelSize) / 14)};
        if (surface) {
            FillDirect(int(std::lround(bar.x)), int(bar.y), int(std::lround(bar.w)),
                       int(std::lround(bar.h)), {c.r, c.g, c.b, c.a * alpha});
            return;
        }
        SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(target, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a * alpha));
        SDL_RenderFillRectF(target, &bar);
        ++stats.draws;
    }
}

void Renderer::EvictUnused() {
    auto evict = [this](auto& cache) {
        for (auto it = cache.begin(); it != cache.end();) {
            if (frame - it->second.lastUsed > kTextTextureLifetime) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                if (it->second.pixels) SDL_FreeSurface(it->second.pixels);
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
    };
    evict(texts);
    evict(composed);
    // Pictures are decoded when first drawn; past a bound, those not drawn for a while go (a
    // long catalogue scrolled through would otherwise keep every picture it showed).
    if (sprites.size() + surfaces.size() <= kSpriteBound) return;
    for (auto it = spriteUsed.begin(); it != spriteUsed.end();) {
        if (frame - it->second <= kTextTextureLifetime) {
            ++it;
            continue;
        }
        if (auto t = sprites.find(it->first); t != sprites.end()) {
            if (t->second) {
                alphas.erase(t->second);
                SDL_DestroyTexture(t->second);
            }
            sprites.erase(t);
        }
        if (auto p = surfaces.find(it->first); p != surfaces.end()) {
            if (p->second) SDL_FreeSurface(p->second);
            surfaces.erase(p);
        }
        it = spriteUsed.erase(it);
    }
}

Prepared::~Prepared() {
    Clear();
}

Prepared::Prepared(Prepared&& other) noexcept
    : sprites(std::move(other.sprites)), texts(std::move(other.texts)) {
    other.sprites.clear();
    other.texts.clear();
}

Prepared& Prepared::operator=(Prepared&& other) noexcept {
    if (this != &other) {
        Clear();
        sprites = std::move(other.sprites);
        texts = std::move(other.texts);
        other.sprites.clear();
        other.texts.clear();
    }
    return *this;
}

void Prepared::Clear() {
    for (auto& [file, surface] : sprites) SDL_FreeSurface(surface);
    for (auto& [key, line] : texts) SDL_FreeSurface(line.surface);
    sprites.clear();
    texts.clear();
}

namespace {
void PrepareTree(Engine::GameObject& object,
                 const std::function<void(const Engine::UI::Image&)>& image,
                 const std::function<void(const Engine::UI::Text&)>& text) {
    if (!object.ActiveInHierarchy()) return;
    if (const auto* i = object.GetComponent<Engine::UI::Image>(); i && i->IsActiveAndEnabled())
        image(*i);
    if (const auto* t = object.GetComponent<Engine::UI::Text>(); t && t->IsActiveAndEnabled())
        text(*t);
    for (Engine::GameObject* child : object.Children()) PrepareTree(*child, image, text);
}
}  // namespace

Prepared Renderer::Prepare(Engine::Scene& scene, FontLibrary& fonts) {
    Prepared ready;
    auto image = [&](const Engine::UI::Image& i) {
        const Engine::UI::Sprite* sprite = i.GetSprite();
        if (!sprite || !sprite->valid || ready.sprites.count(sprite->file)) return;
        std::string path = Engine::UI::SpriteCache::FullPath(sprite->file);
        // Problems are left for the draw to report, once.
        if (!Engine::UI::SpriteCache::PictureProblem(path).empty()) return;
        if (SDL_Surface* surface = IMG_Load(path.c_str())) ready.sprites[sprite->file] = surface;
    };
    auto text = [&](const Engine::UI::Text& t) {
        if (t.color.a <= 0 || t.GetText().empty()) return;
        for (const Engine::UI::TextRun& run : t.Layout().runs) {
            if (run.text.empty()) continue;
            int pixelSize = PixelSize(run);
            std::string key = TextKey(run, pixelSize, false, t.color.a);
            if (ready.texts.count(key)) continue;
            TTF_Font* font = fonts.Get(run.bold, pixelSize, run.italic);
            if (!font) return;
            if (SDL_Surface* rendered =
                    TTF_RenderUTF8_Blended(font, run.text.c_str(), {255, 255, 255, 255}))
                ready.texts[key] = {rendered, TTF_FontAscent(font)};
        }
    };
    for (Engine::GameObject* root : scene.Roots()) PrepareTree(*root, image, text);
    return ready;
}

void Renderer::Adopt(Prepared ready) {
    prepared = std::move(ready);
}

}  // namespace Engine::Render
