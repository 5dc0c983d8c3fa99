#pragma once
// The window as the app's screen. The app draws on a phone-shaped canvas inside the window:
// the whole window while its shape is one a phone in portrait could have, else the largest such
// strip centred in it (the rest is letterbox). Sizes are real pixels (SDL's pixel size, so a
// high-DPI window is drawn sharp). The configured safe area is given for the screen of the
// command line's size and scales with the canvas.
//
// The screen is told the window's size rather than asking the window, so the app can start on
// another thread while the window's renderer is being made.
#include <optional>

#include "platform/IScreen.h"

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
    // `pixelWidth` x `pixelHeight`: the window's drawable size. `baseWidth` x `baseHeight`: the
    // screen `safeArea` is given for.
    SdlScreen(int pixelWidth, int pixelHeight, std::optional<Engine::Rect> safeArea = std::nullopt,
              int baseWidth = 540, int baseHeight = 960);
    int Width() override;
    int Height() override;
    Engine::Rect SafeArea() override;
    CanvasPlacement Placement() const;
    // The window took a new drawable size.
    void Resize(int pixelWidth, int pixelHeight);

private:
    int pixelWidth, pixelHeight;
    std::optional<Engine::Rect> safeArea;
    int baseWidth, baseHeight;
};

}  // namespace Platform::Desktop
