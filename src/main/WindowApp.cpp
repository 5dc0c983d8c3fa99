#include "main/WindowApp.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "main/AppHost.h"
#include "main/FrameLoop.h"
#include "main/OpenFiles.h"
#include "main/WindowState.h"
#include "platform/desktop/AppFolders.h"
#include "platform/desktop/InstanceChannel.h"
#include "platform/desktop/SdlScreen.h"
#include "render/FontLibrary.h"
#include "render/Renderer.h"

namespace Vantor::Host {

namespace {
// Room for the title bar the window manager adds above the window.
constexpr int kTitleBarAllowance = 40;

constexpr const char* kNoDisplayHint =
    "; to use the app without a display, run it with --headless --script FILE";

// SDL falls back to its offscreen driver when there is no display, which would run the app
// where nobody can see it; that is only wanted when asked for by SDL_VIDEODRIVER.
bool InvisibleDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0))
        return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return !asked || std::strstr(asked, driver) == nullptr;
}

// The desktop entry's name, so that docks and window lists match the window to its entry and
// icon (X11 WM_CLASS, Wayland app id). A value the user set stays.
void SetWindowClass() {
    setenv("SDL_VIDEO_X11_WMCLASS", "com.vantor.addons", 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", "com.vantor.addons", 0);
    SDL_SetHint(SDL_HINT_APP_NAME, "Vantor Add-ons");
}

void SetWindowIcon(SDL_Window* window, const std::string& assetsDir) {
    std::string file =
        (std::filesystem::path(assetsDir) / "icon" / "com.vantor.addons-128.png").string();
    if (Engine::Render::SurfaceHandle icon{IMG_Load(file.c_str())}) {
        SDL_SetWindowIcon(window, icon.get());
    } else {
        std::cerr << "vantor-addons: no window icon: " << IMG_GetError() << "\n";
    }
}

// Window geometry is state, not a preference: it sits beside the log.
std::string WindowFile(const Options& options) {
    std::string error;
    auto folders = Platform::Desktop::ResolveAppFolders(options.dataDir, error);
    if (!folders) return {};
    return (std::filesystem::path(folders->state) / "window.json").string();
}

// Where the window opens: --scale when given (fitted to the display), else the size the user last
// left it at, else the largest phone shape the display's usable area holds; centred in that area.
SDL_Rect InitialPlacement(const Options& options) {
    SDL_Rect usable{0, 0, 1366, 768};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    WindowSize size;
    std::string file = WindowFile(options);
    if (options.scaleGiven)
        size = ScaledWindow({options.ScreenWidth(), options.ScreenHeight()}, usable.w, usable.h,
                            kTitleBarAllowance);
    else if (auto remembered = LoadWindowSize(file, usable.w, usable.h))
        size = *remembered;
    else
        size = FitWindow(usable.w, usable.h, kTitleBarAllowance);
    int x = usable.x + std::max(0, (usable.w - size.width) / 2);
    int y = usable.y + std::max(0, (usable.h - size.height) / 2);
    return {x, y, size.width, size.height};
}

// Keeps the title bar (and the header's buttons under it) on screen.
void KeepTitleBarOnScreen(SDL_Window* window) {
    SDL_Rect usable;
    int top = 0;
    if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window), &usable) == 0 &&
        SDL_GetWindowBordersSize(window, &top, nullptr, nullptr, nullptr) == 0) {
        int x = 0, y = 0;
        SDL_GetWindowPosition(window, &x, &y);
        if (y - top < usable.y) SDL_SetWindowPosition(window, x, usable.y + top);
    }
}

// SDL and the window; null (with the reason printed) when either is missing.
Engine::Render::WindowHandle OpenWindow(const Options& options) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");  // smooth scaled sprites
    SetWindowClass();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "vantor-addons: cannot open a window: " << SDL_GetError() << kNoDisplayHint
                  << "\n";
        return nullptr;
    }
    if (InvisibleDriver()) {
        std::cerr << "vantor-addons: no display to open the window on (DISPLAY and "
                     "WAYLAND_DISPLAY are not set)"
                  << kNoDisplayHint << "\n";
        SDL_Quit();
        return nullptr;
    }
    SDL_Rect place = InitialPlacement(options);
    Engine::Render::WindowHandle window =
        CreateAppWindow("Vantor Add-ons " VANTOR_VERSION, place.x, place.y, place.w, place.h,
                        SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::cerr << "vantor-addons: cannot open a window: " << SDL_GetError() << "\n";
        SDL_Quit();
        return nullptr;
    }
    SetWindowIcon(window.get(), options.assetsDir);
    SDL_SetWindowMinimumSize(window.get(), kMinWindowWidth, kMinWindowHeight);
    KeepTitleBarOnScreen(window.get());
    return window;
}

// A renderer for the window, accelerated when the system can; null (with the reason printed)
// when there is none.
// The name of the GL renderer the window would get; "" when it cannot have a GL context.
std::string GlRendererName(SDL_Window* window) {
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) return {};
    std::unique_ptr<void, void (*)(SDL_GLContext)> context(SDL_GL_CreateContext(window),
                                                           SDL_GL_DeleteContext);
    if (!context) return {};
    constexpr unsigned kGlRenderer = 0x1F01;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    std::string result = name ? reinterpret_cast<const char*>(name) : "";
    SDL_GL_MakeCurrent(window, nullptr);
    return result;
}

// How the window is drawn: with a GL renderer when the system has real GL; straight into the
// window's surface when its GL is a software rasteriser (which would draw the same at several
// times the cost and compile shaders first); a renderer SDL_RENDER_DRIVER asks for always wins.
// A null renderer without `onSurface` (with the reason printed): nothing to draw with.
WindowTarget MakeTarget(SDL_Window* window) {
    WindowTarget target;
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (!asked || !*asked) {
        target.glRenderer = GlRendererName(window);
        if (IsSoftwareRasteriser(target.glRenderer)) {
            // The window system's own framebuffer, not one SDL would make with GL.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            SDL_Surface* surface = SDL_GetWindowSurface(window);
            if (surface && surface->format->BytesPerPixel == 4 &&
                surface->format->Rmask == 0xff0000 && surface->format->Gmask == 0xff00 &&
                surface->format->Bmask == 0xff) {
                target.onSurface = true;
                return target;
            }
        }
    }
    target.renderer.reset(
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (!target.renderer)
        target.renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
    if (!target.renderer)
        std::cerr << "vantor-addons: cannot draw in the window: " << SDL_GetError() << "\n";
    return target;
}

// A window the user resized opens at that size next time (not when maximised or full screen).
void RememberWindowSize(SDL_Window* window, const Options& options) {
    if (SDL_GetWindowFlags(window) &
        (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP))
        return;
    WindowSize size;
    SDL_GetWindowSize(window, &size.width, &size.height);
    std::string error, file = WindowFile(options);
    if (!file.empty() && !SaveWindowSize(file, size, &error))
        std::cerr << "vantor-addons: cannot remember the window size: " << error << "\n";
}

}  // namespace

Engine::Render::WindowHandle CreateAppWindow(const char* title, int x, int y, int w, int h,
                                             Uint32 flags) {
    Engine::Render::WindowHandle window(
        SDL_CreateWindow(title, x, y, w, h, flags | SDL_WINDOW_OPENGL));
    if (!window) window.reset(SDL_CreateWindow(title, x, y, w, h, flags));  // no GL at all
    return window;
}

namespace {
double MsSince(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}
}  // namespace

WindowStart StartWindow(const Options& options, Engine::Render::FontLibrary& fonts,
                        SDL_Window* window, void (*beforeStart)(AppHost&)) {
    using Clock = std::chrono::steady_clock;
    struct RendererSide {
        SDL_Window* window;
        Clock::time_point began;
    };
    struct AppSide {
        Engine::Render::FontLibrary* fonts;
        void (*beforeStart)(AppHost&);
        Clock::time_point began;
    };
    struct Made {
        WindowTarget target;
        double ms;
    };
    struct Started {
        Engine::Render::Prepared firstPicture;
        double ms;
    };
    auto began = Clock::now();
    auto handover = StartJoin::Alongside(
        options, fonts, PixelsOf(window),
        [](RendererSide in) {
            WindowTarget target = MakeTarget(in.window);
            return Made{std::move(target), MsSince(in.began)};
        },
        RendererSide{window, began},
        [](AppHost& host, AppSide& in) {
            if (in.beforeStart) in.beforeStart(host);
        },
        [](AppHost& started, AppSide in) {
            while (started.Runtime().FrameCount() < kFirstDrawnFrame) started.RunFrame();
            started.UpdateLayout();
            auto picture =
                Engine::Render::Renderer::Prepare(started.Runtime().GetScene(), *in.fonts);
            return Started{std::move(picture), MsSince(in.began)};
        },
        AppSide{&fonts, beforeStart, began});
    WindowStart start;
    start.host = std::move(handover.host);
    start.target = std::move(handover.made.target);
    start.rendererMs = handover.made.ms;
    if (handover.started) {
        start.firstPicture = std::move(handover.started->firstPicture);
        start.appMs = handover.started->ms;
    }
    return start;
}

WindowApp::WindowApp(const Options& options_) : options(options_) {}

int WindowApp::Run() {
    Engine::Render::WindowHandle window = OpenWindow(options);
    if (!window) return 1;
    FrameLoop::InstallWaker();
    WindowTarget target;
    int status = 0;
    bool resized = false;
    {
        Engine::Render::FontLibrary fonts;
        WindowStart start = StartWindow(options, fonts, window.get());
        target = std::move(start.target);
        Engine::Log::Debug(
            "window: renderer made in " + std::to_string(int(start.rendererMs)) +
            " ms, the app started beside it in " + std::to_string(int(start.appMs)) + " ms; " +
            (target.onSurface ? "drawn on the window's surface, GL being " : "GL: ") +
            (target.glRenderer.empty() ? "not asked" : target.glRenderer));
        // Making a GL renderer may make the window anew, which loses its size hints.
        SDL_SetWindowMinimumSize(window.get(), kMinWindowWidth, kMinWindowHeight);
        std::unique_ptr<AppHost>& host = start.host;
        if (!target.renderer && !target.onSurface) {
            status = 1;
        } else if (!host->Started()) {
            std::cerr << "vantor-addons: the app cannot start: " << host->Error() << "\n";
            status = 1;
        } else {
            std::vector<std::string> opened;
            for (const auto& f : options.openFiles)
                if (std::string path = OpenedFilePath(f); !path.empty()) opened.push_back(path);
            if (!opened.empty()) OpenFilesInApp(host->Runtime(), opened);
            // Files a later start hands over join on the main thread, at the next frame.
            Engine::Runtime& runtime = host->Runtime();
            Platform::Desktop::InstanceChannel channel([&runtime](std::vector<std::string> files) {
                runtime.Dispatcher().Enqueue(
                    [&runtime, files] { OpenFilesInApp(runtime, files); });
                Engine::WakeMainLoop();
            });
            FrameLoop loop(*host, fonts, window.get(), target.renderer.get(),
                           std::move(start.firstPicture));
            loop.Run();
            resized = loop.Resized();
        }
        // Textures belong to the renderer: the drawer (and its caches) went first, then the host
        // ends the app (teardown, preferences flushed).
    }
    FrameLoop::RemoveWaker();
    if (resized) RememberWindowSize(window.get(), options);
    target.renderer.reset();
    window.reset();
    SDL_Quit();
    return status;
}

}  // namespace Vantor::Host
