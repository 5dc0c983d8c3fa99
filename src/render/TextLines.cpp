#include "render/TextLines.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ui/Canvas.h"
#include "engine/ui/TextLayout.h"
#include "render/FontLibrary.h"
#include "render/ImageComposer.h"

namespace Engine::Render {

int TextPixelSize(const Engine::UI::TextRun& run) {
    return std::max(1, int(std::lround(run.size * Engine::UI::Canvas::Scale())));
}

std::string TextKey(const Engine::UI::TextRun& run, int pixelSize, bool withColour, float alpha) {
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

SurfaceHandle RenderLine(FontLibrary& fonts, const Engine::UI::TextRun& run, int pixelSize,
                         int& ascent, bool* fontMissing) {
    TTF_Font* font = fonts.Get(run.bold, pixelSize, run.italic);
    if (fontMissing) *fontMissing = font == nullptr;
    if (!font) return nullptr;
    ascent = TTF_FontAscent(font);
    return SurfaceHandle(TTF_RenderUTF8_Blended(font, run.text.c_str(), {255, 255, 255, 255}));
}

}  // namespace Engine::Render
