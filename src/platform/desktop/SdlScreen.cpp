#include "platform/desktop/SdlScreen.h"

#include <SDL.h>

namespace Platform::Desktop {

SdlScreen::SdlScreen(SDL_Window* window_, std::optional<Engine::Rect> safeArea_)
    : window(window_), safeArea(safeArea_) {}

int SdlScreen::Width() {
    int w = 1, h = 1;
    SDL_GetWindowSize(window, &w, &h);
    return w;
}

int SdlScreen::Height() {
    int w = 1, h = 1;
    SDL_GetWindowSize(window, &w, &h);
    return h;
}

Engine::Rect SdlScreen::SafeArea() {
    if (safeArea) return *safeArea;
    return {0, 0, float(Width()), float(Height())};
}

}  // namespace Platform::Desktop
