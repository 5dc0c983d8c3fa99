// The renderer's texts: each laid-out run as a cached line picture, centred in its line box.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/Text.h"
#include "render/Renderer.h"
#include "render/TextLines.h"

namespace Engine::Render {

void Renderer::DrawText(const Engine::UI::Text& text) {
    if (text.color.a <= 0 || text.GetText().empty()) return;
    ++stats.texts;
    for (const Engine::UI::TextRun& run : text.Layout().runs) DrawRun(run, text.color.a);
}

const Baked& Renderer::TextFor(const Engine::UI::TextRun& run, int pixelSize, float alpha) {
    std::string key = TextKey(run, pixelSize, software, alpha);  // colour baked in, see Tint
    if (const Baked* known = cache.Text(key)) return *known;
    Baked entry;
    SurfaceHandle line;
    auto ready = prepared.texts.find(software ? TextKey(run, pixelSize, false, alpha) : key);
    if (ready != prepared.texts.end()) {
        line = std::move(ready->second.surface);
        entry.ascent = ready->second.ascent;
        prepared.texts.erase(ready);
        ++stats.prepared;
    } else {
        line = RenderLine(fonts, run, pixelSize, entry.ascent);
    }
    if (line && software) {
        line.reset(SDL_ConvertSurfaceFormat(line.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (line) Tint(line.get(), {run.color.r, run.color.g, run.color.b, run.color.a * alpha});
    }
    if (line) {
        entry.width = line->w;
        entry.height = line->h;
        if (surface) {
            Premultiply(line.get());
            entry.pixels = std::move(line);
        } else {
            entry.texture.reset(SDL_CreateTextureFromSurface(target, line.get()));
            if (entry.texture) SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
        }
    }
    return cache.AddText(std::move(key), std::move(entry));
}

void Renderer::DrawRun(const Engine::UI::TextRun& run, float alpha) {
    if (run.text.empty()) return;
    int pixelSize = TextPixelSize(run);
    const Baked& t = TextFor(run, pixelSize, alpha);
    SDL_FRect line = Screen(run.rect);
    const Color& c = run.color;
    // Centre the font's own line box in the laid-out line.
    int x = int(std::lround(line.x)), y = int(std::lround(line.y + (line.h - float(t.height)) / 2));
    if (t.pixels) {
        BlitPixels(surface, currentClip, t.pixels.get(), x, y, false);
    } else if (t.texture) {
        if (!software) {
            SDL_SetTextureColorMod(t.texture.get(), Byte(c.r), Byte(c.g), Byte(c.b));
            SDL_SetTextureAlphaMod(t.texture.get(), Byte(c.a * alpha));
        }
        SDL_Rect dst{x, y, t.width, t.height};
        SDL_RenderCopy(target, t.texture.get(), nullptr, &dst);
        ++stats.draws;
    }
    if (run.underline) {
        float top = std::round(line.y + (line.h - float(t.height)) / 2 + float(t.ascent) + 2);
        SDL_FRect bar{line.x, top, line.w, std::max(1.f, float(pixelSize) / 14)};
        Color colour{c.r, c.g, c.b, c.a * alpha};
        if (surface) {
            FillPixels(surface, currentClip,
                       {int(std::lround(bar.x)), int(bar.y), int(std::lround(bar.w)),
                        int(std::lround(bar.h))},
                       colour);
            return;
        }
        SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(target, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a * alpha));
        SDL_RenderFillRectF(target, &bar);
        ++stats.draws;
    }
}

}  // namespace Engine::Render
