#include "render/RenderCache.h"

#include <SDL.h>

#include <algorithm>

namespace Engine::Render {

namespace {
// Pictures up to this size keep their alpha values, to tell which parts are opaque.
constexpr size_t kAlphaKeptPixels = 256 * 256;
}  // namespace

SpriteAlpha SpriteAlpha::Of(SDL_Surface* picture) {
    SpriteAlpha alpha;
    if (!picture->format->Amask && !SDL_HasColorKey(picture)) return alpha;  // opaque
    SurfaceHandle argb(SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) {
        alpha.opaque = false;
        return alpha;
    }
    std::vector<uint8_t> values(size_t(argb->w) * size_t(argb->h));
    bool opaque = true;
    SDL_LockSurface(argb.get());
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            uint8_t a = uint8_t(row[x] >> 24);
            values[size_t(y) * size_t(argb->w) + size_t(x)] = a;
            opaque = opaque && a == 255;
        }
    }
    SDL_UnlockSurface(argb.get());
    alpha.opaque = opaque;
    // A large picture counts as a whole.
    if (!opaque && values.size() <= kAlphaKeptPixels) {
        alpha.width = argb->w;
        alpha.height = argb->h;
        alpha.values = std::move(values);
    }
    return alpha;
}

bool SpriteAlpha::RegionOpaque(int x, int y, int w, int h) {
    if (opaque) return true;
    if (values.empty()) return false;
    for (const Region& region : regions)
        if (region.x == x && region.y == y && region.w == w && region.h == h) return region.opaque;
    // Linear filtering samples a pixel beyond the edge too.
    int x0 = std::max(0, x - 1), y0 = std::max(0, y - 1);
    int x1 = std::min(width, x + w + 1), y1 = std::min(height, y + h + 1);
    bool answer = x0 < x1 && y0 < y1;
    for (int row = y0; row < y1 && answer; ++row)
        for (int col = x0; col < x1 && answer; ++col)
            answer = values[size_t(row) * size_t(width) + size_t(col)] == 255;
    regions.push_back({x, y, w, h, answer});
    return answer;
}

template <class Entry>
void RenderCache::DropUnused(Map<Entry>& map) {
    std::erase_if(map,
                  [&](const auto& entry) { return frame - entry.second.lastUsed > kLifetime; });
}

void RenderCache::EndFrame() {
    if (frame % kSweepEvery != 0) return;
    DropUnused(texts);
    DropUnused(composed);
    // Pictures are decoded when first drawn; past the bound, those not drawn for a while go (a
    // long catalogue scrolled through would otherwise keep every picture it showed).
    if (SpriteCount() <= kSpriteBound) return;
    DropUnused(textures);
    DropUnused(pixels);
}

void RenderCache::Clear() {
    texts.clear();
    composed.clear();
    textures.clear();
    pixels.clear();
}

}  // namespace Engine::Render
