#include "render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/SpriteCache.h"
#include "engine/ui/Text.h"
#include "render/FontLibrary.h"

namespace Engine::Render {

namespace {
// Text textures not drawn for this many frames are freed.
constexpr uint64_t kTextTextureLifetime = 300;

uint8_t Byte(float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }

SDL_FRect ToScreen(const Rect& canvas) {
    Rect r = Engine::UI::Canvas::CanvasToScreenRect(canvas);
    return {r.x, r.y, r.width, r.height};
}
}  // namespace

Renderer::Renderer(SDL_Renderer* target_, FontLibrary& fonts_) : target(target_), fonts(fonts_) {}

Renderer::~Renderer() { DropCaches(); }

void Renderer::DropCaches() {
    for (auto& [file, texture] : sprites)
        if (texture) SDL_DestroyTexture(texture);
    sprites.clear();
    for (auto& [key, entry] : texts)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    texts.clear();
}

void Renderer::Draw(Engine::Scene& scene) {
    ++frame;
    stats = {};
    SDL_GetRendererOutputSize(target, &width, &height);
    SDL_RenderSetClipRect(target, nullptr);
    currentClip = {0, 0, width, height};
    SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(target, Byte(background.r), Byte(background.g), Byte(background.b), 255);
    SDL_RenderClear(target);
    for (Engine::GameObject* root : scene.Roots()) DrawTree(*root, {0, 0, width, height}, false);
    SDL_RenderSetClipRect(target, nullptr);
    if (frame % 60 == 0) EvictOldText();
    stats.textTextures = int(texts.size());
    stats.spriteTextures = int(sprites.size());
}

void Renderer::SetClip(PixelRect clip) {
    if (clip.x == currentClip.x && clip.y == currentClip.y && clip.w == currentClip.w &&
        clip.h == currentClip.h)
        return;
    currentClip = clip;
    SDL_Rect r{clip.x, clip.y, clip.w, clip.h};
    SDL_RenderSetClipRect(target, &r);
}

void Renderer::DrawTree(Engine::GameObject& object, PixelRect clip, bool underCanvas) {
    if (!object.ActiveInHierarchy()) return;
    underCanvas = underCanvas || object.GetComponent<Engine::UI::Canvas>() != nullptr;
    if (underCanvas) {
        for (auto& component : object.Components()) {
            if (!component->IsActiveAndEnabled()) continue;
            if (auto* image = dynamic_cast<const Engine::UI::Image*>(component.get())) {
                SetClip(clip);
                DrawImage(*image);
            } else if (auto* text = dynamic_cast<const Engine::UI::Text*>(component.get())) {
                SetClip(clip);
                DrawText(*text);
            }
        }
        // Scroll views and paged lists show their subtree only inside their viewport.
        Rect viewport;
        if (Engine::UI::LayoutSystem::ClipRectOf(object, viewport)) {
            SDL_FRect v = ToScreen(viewport);
            int x0 = std::max(clip.x, int(std::floor(v.x)));
            int y0 = std::max(clip.y, int(std::floor(v.y)));
            int x1 = std::min(clip.x + clip.w, int(std::ceil(v.x + v.w)));
            int y1 = std::min(clip.y + clip.h, int(std::ceil(v.y + v.h)));
            clip = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
            if (clip.Empty()) return;
        }
    }
    for (Engine::GameObject* child : object.Children()) DrawTree(*child, clip, underCanvas);
}

SDL_Texture* Renderer::SpriteTexture(const std::string& file) {
    auto it = sprites.find(file);
    if (it != sprites.end()) return it->second;
    SDL_Texture* texture = nullptr;
    std::string path = Engine::UI::SpriteCache::FullPath(file);
    if (SDL_Surface* surface = IMG_Load(path.c_str())) {
        texture = SDL_CreateTextureFromSurface(target, surface);
        SDL_FreeSurface(surface);
        if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    if (!texture) Engine::Log::Error("Cannot draw sprite " + path + ": " + IMG_GetError());
    sprites.emplace(file, texture);
    return texture;
}

void Renderer::DrawImage(const Engine::UI::Image& image) {
    const Color& c = image.color;
    if (c.a <= 0) return;
    ++stats.images;
    SDL_FRect dst = ToScreen(image.DrawRect());
    if (dst.w <= 0 || dst.h <= 0) return;
    const Engine::UI::Sprite* sprite = image.GetSprite();
    SDL_Texture* texture = sprite && sprite->valid ? SpriteTexture(sprite->file) : nullptr;
    if (!texture) {
        SDL_SetRenderDrawBlendMode(target, c.a < 1 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(target, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
        SDL_RenderFillRectF(target, &dst);
        return;
    }
    SDL_SetTextureColorMod(texture, Byte(c.r), Byte(c.g), Byte(c.b));
    SDL_SetTextureAlphaMod(texture, Byte(c.a));
    const Rect& s = sprite->rect;
    const Engine::UI::SpriteBorder& b = sprite->border;
    bool sliced = image.type == Engine::UI::Image::Sliced &&
                  (b.left > 0 || b.right > 0 || b.top > 0 || b.bottom > 0);
    if (!sliced) {
        SDL_Rect src{int(s.x), int(s.y), int(s.width), int(s.height)};
        SDL_RenderCopyF(target, texture, &src, &dst);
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
            SDL_RenderCopyF(target, texture, &src, &d);
        }
    }
}

void Renderer::DrawText(const Engine::UI::Text& text) {
    if (text.color.a <= 0 || text.GetText().empty()) return;
    ++stats.texts;
    for (const Engine::UI::TextRun& run : text.Layout().runs) DrawRun(run, text.color.a);
}

const Renderer::TextTexture* Renderer::TextFor(const Engine::UI::TextRun& run, int pixelSize) {
    std::string key;
    key.reserve(run.text.size() + 8);
    key += char('0' + (run.bold ? 1 : 0) + (run.italic ? 2 : 0));
    key += std::to_string(pixelSize);
    key += '|';
    key += run.text;
    auto it = texts.find(key);
    if (it != texts.end()) {
        it->second.lastUsed = frame;
        return &it->second;
    }
    TextTexture entry;
    entry.lastUsed = frame;
    if (TTF_Font* font = fonts.Get(run.bold, pixelSize, run.italic)) {
        // White glyphs, tinted per draw, so one texture serves every colour.
        if (SDL_Surface* surface = TTF_RenderUTF8_Blended(font, run.text.c_str(), {255, 255, 255, 255})) {
            entry.texture = SDL_CreateTextureFromSurface(target, surface);
            entry.width = surface->w;
            entry.height = surface->h;
            SDL_FreeSurface(surface);
            if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        }
        entry.ascent = TTF_FontAscent(font);
    }
    return &texts.emplace(std::move(key), entry).first->second;
}

void Renderer::DrawRun(const Engine::UI::TextRun& run, float alpha) {
    if (run.text.empty()) return;
    float scale = Engine::UI::Canvas::Scale();
    int pixelSize = std::max(1, int(std::lround(run.size * scale)));
    const TextTexture* t = TextFor(run, pixelSize);
    SDL_FRect line = ToScreen(run.rect);
    const Color& c = run.color;
    if (t->texture) {
        SDL_SetTextureColorMod(t->texture, Byte(c.r), Byte(c.g), Byte(c.b));
        SDL_SetTextureAlphaMod(t->texture, Byte(c.a * alpha));
        // Centre the font's own line box in the laid-out line.
        SDL_FRect dst{std::round(line.x), std::round(line.y + (line.h - float(t->height)) / 2),
                      float(t->width), float(t->height)};
        SDL_RenderCopyF(target, t->texture, nullptr, &dst);
    }
    if (run.underline) {
        float y = std::round(line.y + (line.h - float(t->height)) / 2 + float(t->ascent) + 2);
        SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(target, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a * alpha));
        SDL_FRect bar{line.x, y, line.w, std::max(1.f, float(pixelSize) / 14)};
        SDL_RenderFillRectF(target, &bar);
    }
}

void Renderer::EvictOldText() {
    for (auto it = texts.begin(); it != texts.end();) {
        if (frame - it->second.lastUsed > kTextTextureLifetime) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = texts.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Engine::Render
