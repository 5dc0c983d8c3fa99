#include "render/SdlTextMeasurer.h"

#include <SDL_ttf.h>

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

float SdlTextMeasurer::Width(std::string_view utf8, float size, bool bold) {
    if (utf8.empty() || size <= 0) return 0;
    std::string key;
    key.reserve(utf8.size() + 1);
    key += bold ? 'b' : 'r';
    key += utf8;
    auto it = widths.find(key);
    float reference;
    if (it != widths.end()) {
        reference = it->second;
    } else {
        int w = 0, h = 0;
        TTF_Font* font = fonts.Get(bold, kReferencePixels);
        if (!font || TTF_SizeUTF8(font, key.c_str() + 1, &w, &h) != 0) {
            // No font: a plain estimate keeps layout going.
            w = int(Engine::UI::Utf8Length(utf8) * kReferencePixels * 0.55f);
        }
        reference = float(w);
        if (widths.size() >= kMaxCachedWidths) widths.clear();
        widths.emplace(std::move(key), reference);
    }
    return reference * size / kReferencePixels;
}

float SdlTextMeasurer::LineHeight(float size) {
    return lineSkip * size / kReferencePixels;
}

}  // namespace Engine::Render
