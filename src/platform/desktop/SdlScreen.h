#pragma once
// The window as the app's screen. The app draws on a phone-shaped canvas inside the window:
// the whole window while its shape is one a phone in portrait could have, else the largest such
// strip centred in it (the rest is letterbox). Sizes are real pixels (SDL's pixel size, so a
// high-DPI window is drawn sharp). The configured safe area is given for the screen of the
// command line's size and scales with the canvas.
#include <optional>

#include "platform/IScreen.h"

struct SDL_Window;

namespace Platform::Desktop {

struct CanvasPlacement {
    int x = 0, y = 0, width = 1, height = 1;  // pixels, top-left origin
    bool operator==(const CanvasPlacement&) const = default;
};

// Width / height of the canvas stays between a tall phone's and the 9:16 design's.
constexpr float kWidestAspect = 1080.f / 1920.f;
constexpr float kNarrowestAspect = 9.f / 22.f;
CanvasPlacement PlaceCanvas(int windowWidth, int windowHeight);

class SdlScreen : public IScreen {
public:
    // `baseWidth` x `baseHeight`: the screen `safeArea` is given for.
    SdlScreen(SDL_Window* window, std::optional<Engine::Rect> safeArea = std::nullopt,
              int baseWidth = 540, int baseHeight = 960);
    int Width() override;
    int Height() override;
    Engine::Rect SafeArea() override;
    CanvasPlacement Placement() const;

private:
    SDL_Window* window;
    std::optional<Engine::Rect> safeArea;
    int baseWidth, baseHeight;
};

}  // namespace Platform::Desktop
