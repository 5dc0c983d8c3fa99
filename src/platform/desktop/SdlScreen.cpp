#include "platform/desktop/SdlScreen.h"

#include <algorithm>
#include <cmath>

namespace Platform::Desktop {

CanvasPlacement PlaceCanvas(int w, int h) {
    w = std::max(1, w);
    h = std::max(1, h);
    CanvasPlacement p{0, 0, w, h};
    float aspect = float(w) / float(h);
    if (aspect > kWidestAspect)
        p.width = std::max(1, int(std::lround(float(h) * kWidestAspect)));
    else if (aspect < kNarrowestAspect)
        p.height = std::max(1, int(std::lround(float(w) / kNarrowestAspect)));
    p.x = (w - p.width) / 2;
    p.y = (h - p.height) / 2;
    return p;
}

SdlScreen::SdlScreen(int pixelWidth_, int pixelHeight_, std::optional<Engine::Rect> safeArea_,
                     int baseWidth_, int baseHeight_)
    : pixelWidth(pixelWidth_),
      pixelHeight(pixelHeight_),
      safeArea(safeArea_),
      baseWidth(std::max(1, baseWidth_)),
      baseHeight(std::max(1, baseHeight_)) {}

CanvasPlacement SdlScreen::Placement() const {
    return PlaceCanvas(pixelWidth, pixelHeight);
}

void SdlScreen::Resize(int pixelWidth_, int pixelHeight_) {
    pixelWidth = pixelWidth_;
    pixelHeight = pixelHeight_;
}

int SdlScreen::Width() {
    return Placement().width;
}

int SdlScreen::Height() {
    return Placement().height;
}

Engine::Rect SdlScreen::SafeArea() {
    CanvasPlacement p = Placement();
    if (!safeArea) return {0, 0, float(p.width), float(p.height)};
    float sx = float(p.width) / float(baseWidth), sy = float(p.height) / float(baseHeight);
    return {safeArea->x * sx, safeArea->y * sy, safeArea->width * sx, safeArea->height * sy};
}

}  // namespace Platform::Desktop
