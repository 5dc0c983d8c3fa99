#pragma once
// The window's size: what fits the display at first start, then what the user last made it.
// Kept beside the app's data (window.json), apart from the app's own preferences.
#include <optional>
#include <string>
#include <string_view>

namespace Vantor::Host {

struct WindowSize {
    int width = 0, height = 0;  // window points
    bool operator==(const WindowSize&) const = default;
};

inline constexpr int kMinWindowWidth = 270;
inline constexpr int kMinWindowHeight = 480;

// The largest phone-portrait (9:16) window inside a usable area of `areaWidth` x `areaHeight`
// points, leaving `chromeHeight` for the title bar, never below the minimum size.
WindowSize FitWindow(int areaWidth, int areaHeight, int chromeHeight);

// A remembered size; none when there is none or it is damaged, too small, or larger than
// the usable area (the display changed).
std::optional<WindowSize> LoadWindowSize(const std::string& file, int areaWidth, int areaHeight);
// The size --scale asks for when it fits the usable area, as a remembered one must; else the
// largest phone shape that does (FitWindow).
WindowSize ScaledWindow(WindowSize asked, int areaWidth, int areaHeight, int chromeHeight);
// Whether a GL renderer string names a software rasteriser (Mesa's llvmpipe, softpipe, swrast).
bool IsSoftwareRasteriser(std::string_view glRenderer);

bool SaveWindowSize(const std::string& file, WindowSize size, std::string* error);

}  // namespace Vantor::Host
