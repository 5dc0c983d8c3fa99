#pragma once
// The phone-shaped window: portrait, the 1080x1920 layout drawn at --scale. Mouse click = tap,
// drag / wheel = scroll and swipe, Escape = the back key. Closing the window ends the app as the
// system would (scene teardown, preferences flushed).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "main/AppHost.h"
#include "main/Options.h"
#include "render/Renderer.h"
#include "render/SdlHandles.h"

struct SDL_Window;

namespace Vantor::Host {

// The frame whose picture is the first one shown: pages that hide themselves after their first
// frame (the message popup) would otherwise flash on screen.
constexpr int kFirstDrawnFrame = 2;

// What the window is drawn with: an SDL renderer, or (a software rasteriser's GL) the window's
// own surface. Neither: nothing could be made (the reason is printed).
struct WindowTarget {
    Engine::Render::RendererHandle renderer;
    bool onSurface = false;
    std::string glRenderer;  // the GL renderer's name, when asked
};

// A window for the app or its bench: one that can have a GL context when the system has GL.
Engine::Render::WindowHandle CreateAppWindow(const char* title, int x, int y, int w, int h,
                                             uint32_t flags);

// A window's start, as the app and the window bench make it.
struct WindowStart {
    std::unique_ptr<AppHost> host;  // may have failed to start (see its Error())
    WindowTarget target;
    Engine::Render::Prepared firstPicture;
    double rendererMs = 0, appMs = 0;  // how long each side took
};

// Makes what the window is drawn with, which loads the GL driver, while on a second thread the app
// starts (after `beforeStart`, a plain function so that it brings no state along), runs the frames
// before its first picture and prepares that picture's pixels.
WindowStart StartWindow(const Options& options, Engine::Render::FontLibrary& fonts,
                        SDL_Window* window, void (*beforeStart)(AppHost&) = nullptr);

class WindowApp {
public:
    explicit WindowApp(const Options& options);
    // Runs until the window is closed; the process exit status.
    int Run();

private:
    Options options;
};

}  // namespace Vantor::Host
