#pragma once
// Text metrics from the real fonts (SDL_ttf), for the toolkit's layout. Measures at one reference
// pixel size and scales linearly, so the layout does not depend on the window scale and a
// headless run lays text out exactly like the window.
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

    static constexpr int kReferencePixels = 64;

private:
    FontLibrary& fonts;
    std::unordered_map<std::string, float> widths;  // style byte + text -> width at the reference
    float lineSkip = 0;                             // at the reference size
};

}  // namespace Engine::Render
