#include "render/SdlTextMeasurer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "render/FontLibrary.h"

namespace Engine::Render {

namespace {
// Layout measures word by word; the cache keeps that cheap, and is dropped when it gets big.
constexpr size_t kMaxCachedWidths = 50000;
}  // namespace

SdlTextMeasurer::SdlTextMeasurer(FontLibrary& fonts_) : fonts(fonts_) {
    if (TTF_Font* font = fonts.Get(false, kReferencePixels))
        lineSkip = float(TTF_FontLineSkip(font));
    if (lineSkip <= 0) lineSkip = kReferencePixels * 1.2f;
}

int SdlTextMeasurer::PixelWidth(std::string_view utf8, int pixelSize, bool bold) {
    std::string key;
    key.reserve(utf8.size() + 8);
    key += bold ? 'b' : 'r';
    key += std::to_string(pixelSize);
    key += '|';
    size_t textAt = key.size();
    key += utf8;
    if (auto it = widths.find(key); it != widths.end()) return it->second;
    int w = 0, h = 0;
    TTF_Font* font = fonts.Get(bold, pixelSize);
    if (!font || TTF_SizeUTF8(font, key.c_str() + textAt, &w, &h) != 0) {
        // No font: a plain estimate keeps layout going.
        w = int(Engine::UI::Utf8Length(utf8) * pixelSize * 0.55f);
    }
    if (widths.size() >= kMaxCachedWidths) widths.clear();
    widths.emplace(std::move(key), w);
    return w;
}

float SdlTextMeasurer::Width(std::string_view utf8, float size, bool bold) {
    if (utf8.empty() || size <= 0) return 0;
    // The renderer's pixel size for a run (see TextPixelSize).
    float scale = Engine::UI::Canvas::Scale();
    if (!(scale > 0)) scale = 1;
    int pixelSize = std::max(1, int(std::lround(size * scale)));
    return float(PixelWidth(utf8, pixelSize, bold)) / scale;
}

float SdlTextMeasurer::LineHeight(float size) {
    return lineSkip * size / kReferencePixels;
}

}  // namespace Engine::Render
