#include "main/headless/HeadlessScreen.h"

#include <algorithm>

namespace Vantor::Host {

HeadlessScreen::HeadlessScreen(int width_, int height_, std::optional<Engine::Rect> safeArea_)
    : width(std::max(1, width_)), height(std::max(1, height_)), safeArea(safeArea_) {}

Engine::Rect HeadlessScreen::SafeArea() {
    if (!safeArea) return {0, 0, float(width), float(height)};
    return *safeArea;
}

}  // namespace Vantor::Host
