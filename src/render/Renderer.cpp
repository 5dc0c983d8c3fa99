#include "render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Focus.h"
#include "engine/ui/ScrollRect.h"

namespace Engine::Render {

Renderer::Renderer(SDL_Renderer* target_, FontLibrary& fonts_) : target(target_), fonts(fonts_) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(target, &info) == 0)
        software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

Renderer::Renderer(SDL_Surface* surface_, FontLibrary& fonts_)
    : surface(surface_), fonts(fonts_), software(true) {}

void Renderer::DropCaches() {
    cache.Clear();
    prepared = {};
}

size_t Renderer::BeginFrame(Engine::Scene& scene, bool& covered) {
    cache.BeginFrame();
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
    currentClip = frameClip = {0, 0, width, height};
    list.Collect(scene, width, height);
    stats.culled = list.Culled();
    const std::vector<DrawItem>& items = list.Items();
    size_t first = items.size();
    while (first > 0 && !CoversCanvas(items[first - 1])) --first;
    covered = first > 0;
    if (covered) stats.hidden = int(--first);
    return first;
}

void Renderer::EndFrame() {
    press = {};
    cache.EndFrame();
    prepared = {};  // what this picture did not ask for is not on screen
    stats.textTextures = int(cache.TextCount());
    stats.spriteTextures = int(cache.SpriteCount());
}

void Renderer::DrawDirect(size_t first, bool covered, PixelRect region) {
    frameClip = currentClip = region;
    stats.pixels = int64_t(region.w) * region.h;
    if (region.Empty()) return;
    if (!covered) {
        SDL_Rect r{region.x, region.y, region.w, region.h};
        SDL_FillRect(surface, &r,
                     0xff000000u | uint32_t(Byte(background.r)) << 16 |
                         uint32_t(Byte(background.g)) << 8 | Byte(background.b));
    }
    SDL_LockSurface(surface);
    DrawItems(first);
    if (focusRing) {
        currentClip = region;
        press = {};
        DrawFocusRing();
    }
    SDL_UnlockSurface(surface);
}

// The same on an SDL renderer whose target keeps its pixels between pictures (a target texture):
// everything is clipped to the region, and what lies wholly outside it is not sent at all.
void Renderer::DrawRegion(size_t first, bool covered, PixelRect region) {
    frameClip = currentClip = region;
    stats.pixels = int64_t(region.w) * region.h;
    if (region.Empty()) return;
    SDL_Rect r{region.x, region.y, region.w, region.h};
    SDL_RenderSetClipRect(target, &r);
    if (!covered) {
        SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(target, Byte(background.r), Byte(background.g),
                               Byte(background.b), 255);
        SDL_RenderFillRect(target, &r);
        ++stats.draws;
    }
    DrawItems(first);
    if (focusRing) {
        SDL_RenderSetClipRect(target, &r);
        currentClip = region;
        press = {};
        DrawFocusRing();
    }
    SDL_RenderSetClipRect(target, nullptr);
}

void Renderer::Draw(Engine::Scene& scene) {
    bool covered = false;
    size_t first = BeginFrame(scene, covered);
    changes.Forget();  // drawn whole, not recorded
    if (surface) {
        DrawDirect(first, covered, {0, 0, width, height});
    } else {
        SDL_RenderSetClipRect(target, nullptr);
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
    EndFrame();
}

PixelRect Renderer::DrawChanged(Engine::Scene& scene) {
    bool covered = false;
    size_t first = BeginFrame(scene, covered);
    std::optional<Rect> ring;
    Rect r;
    if (focusRing && Engine::UI::FocusNavigator::HasCurrent() &&
        Engine::UI::FocusNavigator::Current().FocusRect(r))
        ring = r;
    std::vector<ChangedRegion::Entry> now =
        ChangedRegion::Describe(list.Items(), first, ring, RingWidth());
    itemBounds.clear();
    for (size_t i = 0; i + 1 < now.size(); ++i) itemBounds.push_back(now[i].bounds);
    PixelRect whole{0, 0, width, height};
    PixelRect region = changes.Next(std::move(now), whole);
    // A covering picture and the background are items too: what lies under a change is redrawn
    // with it, in order. A window's back buffer keeps nothing between pictures: any change
    // redraws it whole.
    if (surface)
        DrawDirect(first, covered, region);
    else
        DrawRegion(first, covered, SDL_GetRenderTarget(target) || region.Empty() ? region : whole);
    itemBounds.clear();
    EndFrame();
    return region;
}

void Renderer::DrawItems(size_t first) {
    const std::vector<DrawItem>& items = list.Items();
    for (size_t i = first; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        // Drawing only a region: what cannot touch it is left out.
        if (!itemBounds.empty() && Intersection(itemBounds[i - first], frameClip).Empty()) continue;
        press = item.press;
        SetClip(item.clip);
        switch (item.kind) {
            case DrawItem::Picture:
                DrawImage(*static_cast<const Engine::UI::Image*>(item.what));
                break;
            case DrawItem::Label:
                DrawText(*static_cast<const Engine::UI::Text*>(item.what));
                break;
            case DrawItem::Bar:
                DrawScrollbar(*static_cast<const Engine::UI::ScrollRect*>(item.what));
                break;
        }
    }
}

void Renderer::SetClip(PixelRect clip) {
    clip = Intersection(clip, frameClip);
    if (clip == currentClip) return;
    currentClip = clip;
    if (surface) return;
    SDL_Rect r{clip.x, clip.y, clip.w, clip.h};
    SDL_RenderSetClipRect(target, &r);
}

void Renderer::FillRect(const SDL_FRect& r, const Color& c) {
    if (surface) {
        int x = int(std::lround(r.x)), y = int(std::lround(r.y));
        FillPixels(surface, currentClip,
                   {x, y, int(std::lround(r.x + r.w)) - x, int(std::lround(r.y + r.h)) - y}, c);
        return;
    }
    SDL_SetRenderDrawBlendMode(target, c.a < 1 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(target, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    SDL_RenderFillRectF(target, &r);
    ++stats.draws;
}

void Renderer::DrawScrollbar(const Engine::UI::ScrollRect& scroll) {
    Rect thumb;
    float alpha = 0;
    if (!scroll.Scrollbar(thumb, alpha)) return;
    Engine::Color c = scroll.scrollbarColor;
    FillRect(Screen(thumb), {c.r, c.g, c.b, c.a * alpha});
}

float Renderer::RingWidth() {
    return std::max(2.f, std::round(6 * Engine::UI::Canvas::Scale()));
}

void Renderer::DrawFocusRing() {
    Rect r;
    if (!Engine::UI::FocusNavigator::HasCurrent() ||
        !Engine::UI::FocusNavigator::Current().FocusRect(r))
        return;
    // A bright ring inside a dark one reads on light and dark backgrounds alike.
    float t = RingWidth();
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

}  // namespace Engine::Render
