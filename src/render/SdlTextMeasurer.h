#pragma once
// Text metrics from the real fonts (SDL_ttf), for the toolkit's layout. Widths are measured at
// the pixel size the text is drawn at (the canvas scale applied, hinting and all) and given back
// in canvas units, so the runs of a line (bold beside plain) sit exactly where their glyphs end.
// Line heights scale linearly from one reference size. A headless run at the same scale lays
// text out exactly like the window.
#include <string>
#include <unordered_map>

#include "engine/ui/TextMeasurer.h"

namespace Engine::Render {

class FontLibrary;

class SdlTextMeasurer : public Engine::UI::TextMeasurer {
public:
    explicit SdlTextMeasurer(FontLibrary& fonts);
    float Width(std::string_view utf8, float size, bool bold) override;
    float LineHeight(float size) override;
    // Width in pixels of a line at a pixel size, as drawn.
    int PixelWidth(std::string_view utf8, int pixelSize, bool bold);

    static constexpr int kReferencePixels = 64;

private:
    FontLibrary& fonts;
    std::unordered_map<std::string, int> widths;  // style, pixel size, text -> pixels
    float lineSkip = 0;                           // at the reference size
};

}  // namespace Engine::Render
