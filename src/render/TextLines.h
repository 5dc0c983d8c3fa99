#pragma once
// Lines of laid-out text as pictures: the pixel size a run is drawn at, the key its picture is
// cached by, and the picture itself (white glyphs, tinted when drawn, so one serves every colour).
#include <string>

#include "render/SdlHandles.h"

namespace Engine::UI {
struct TextRun;
}

namespace Engine::Render {

class FontLibrary;

int TextPixelSize(const Engine::UI::TextRun& run);
// A software target bakes the colour in (see Tint), so its key holds it.
std::string TextKey(const Engine::UI::TextRun& run, int pixelSize, bool withColour, float alpha);
// The run's glyphs; null when nothing can be rendered (`fontMissing` says when for want of a font).
SurfaceHandle RenderLine(FontLibrary& fonts, const Engine::UI::TextRun& run, int pixelSize,
                         int& ascent, bool* fontMissing = nullptr);

}  // namespace Engine::Render
