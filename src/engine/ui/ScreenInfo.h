#pragma once
// The screen the UI is shown on, in pixels (y down from the top-left, like the window). Set by the
// host at start (window size, or the runner's configured screen); widgets only read it.
namespace Engine::UI {

struct ScreenInfo {
    int width = 1080;
    int height = 1920;

    static const ScreenInfo& Get();
    static void Set(int width, int height);  // non-positive sizes are ignored
};

}  // namespace Engine::UI
