#pragma once
// The window as the app's screen: its size in pixels, and the configured safe area (default:
// the whole window).
#include <optional>

#include "platform/IScreen.h"

struct SDL_Window;

namespace Platform::Desktop {

class SdlScreen : public IScreen {
public:
    SdlScreen(SDL_Window* window, std::optional<Engine::Rect> safeArea = std::nullopt);
    int Width() override;
    int Height() override;
    Engine::Rect SafeArea() override;

private:
    SDL_Window* window;
    std::optional<Engine::Rect> safeArea;
};

}  // namespace Platform::Desktop
