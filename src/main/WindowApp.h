#pragma once
// The phone-shaped window: portrait, the 1080x1920 layout drawn at --scale. Mouse click = tap,
// drag / wheel = scroll and swipe, Escape = the back key. Closing the window ends the app as the
// system would (scene teardown, preferences flushed).
#include <functional>
#include <memory>

#include "main/AppHost.h"
#include "main/Options.h"
#include "render/Renderer.h"
#include "render/SdlHandles.h"

struct SDL_Window;

namespace Vantor::Host {

// The frame whose picture is the first one shown: pages that hide themselves after their first
// frame (the message popup) would otherwise flash on screen.
constexpr int kFirstDrawnFrame = 2;

// A window's start, as the app and the window bench make it.
struct WindowStart {
    std::unique_ptr<AppHost> host;            // may have failed to start (see its Error())
    Engine::Render::RendererHandle renderer;  // null: none could be made (the reason is printed)
    Engine::Render::Prepared firstPicture;
    double rendererMs = 0, appMs = 0;  // how long each side took
};

// Makes the window's renderer, which loads the GL driver, while on a second thread the app
// starts (after `beforeStart`), runs the frames before its first picture and prepares that
// picture's pixels.
WindowStart StartWindow(const Options& options, Engine::Render::FontLibrary& fonts,
                        SDL_Window* window, const std::function<void(AppHost&)>& beforeStart = {});

class WindowApp {
public:
    explicit WindowApp(const Options& options);
    // Runs until the window is closed; the process exit status.
    int Run();

private:
    Options options;
};

}  // namespace Vantor::Host
