#include "main/WindowApp.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "engine/Dispatcher.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Focus.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/TweenRunner.h"
#include "main/AppHost.h"
#include "main/WindowState.h"
#include "platform/desktop/AppFolders.h"
#include "platform/desktop/SdlScreen.h"
#include "render/FontLibrary.h"
#include "render/Renderer.h"

namespace Vantor::Host {

namespace {
constexpr Uint32 kFrameMilliseconds = 16;
// After the last change the loop keeps running frames this long before it sleeps, so work that
// goes on over a few frames (a routine waiting a frame between steps) finishes first.
constexpr Uint32 kSettleMilliseconds = 300;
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
    if (SDL_Surface* icon = IMG_Load(file.c_str())) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    } else {
        std::cerr << "vantor-addons: no window icon: " << IMG_GetError() << "\n";
    }
}

std::atomic<bool> wakePending{false};
Uint32 wakeEvent = 0;

// Window points to canvas pixels (high-DPI windows have more pixels than points).
struct PointerMap {
    float scaleX = 1, scaleY = 1;
    Platform::Desktop::CanvasPlacement canvas;

    Engine::Vec2 operator()(int x, int y) const {
        return {float(x) * scaleX - float(canvas.x), float(y) * scaleY - float(canvas.y)};
    }
};

PointerMap MapFor(SDL_Window* window) {
    int w = 1, h = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetWindowSizeInPixels(window, &pw, &ph);
    PointerMap map;
    map.scaleX = float(pw) / float(std::max(1, w));
    map.scaleY = float(ph) / float(std::max(1, h));
    map.canvas = Platform::Desktop::PlaceCanvas(pw, ph);
    return map;
}

// Window geometry is state, not a preference: it sits beside the log.
std::string WindowFile(const Options& options) {
    std::string error;
    auto folders = Platform::Desktop::ResolveAppFolders(options.dataDir, error);
    if (!folders) return {};
    return (std::filesystem::path(folders->state) / "window.json").string();
}

// Where the window opens: --scale when given, else the size the user last left it at, else the
// largest phone shape the display's usable area holds; centred in that area.
SDL_Rect InitialPlacement(const Options& options) {
    SDL_Rect usable{0, 0, 1366, 768};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    WindowSize size;
    std::string file = WindowFile(options);
    if (options.scaleGiven)
        size = {options.ScreenWidth(), options.ScreenHeight()};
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

// SDL and the window; false (with the reason printed) when either is missing.
bool OpenWindow(const Options& options, SDL_Window*& window) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");  // smooth scaled sprites
    SetWindowClass();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "vantor-addons: cannot open a window: " << SDL_GetError() << kNoDisplayHint
                  << "\n";
        return false;
    }
    if (InvisibleDriver()) {
        std::cerr << "vantor-addons: no display to open the window on (DISPLAY and "
                     "WAYLAND_DISPLAY are not set)"
                  << kNoDisplayHint << "\n";
        SDL_Quit();
        return false;
    }
    SDL_Rect place = InitialPlacement(options);
    window = SDL_CreateWindow("Vantor Add-ons", place.x, place.y, place.w, place.h,
                              SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::cerr << "vantor-addons: cannot open a window: " << SDL_GetError() << "\n";
        SDL_Quit();
        return false;
    }
    SetWindowIcon(window, options.assetsDir);
    SDL_SetWindowMinimumSize(window, kMinWindowWidth, kMinWindowHeight);
    KeepTitleBarOnScreen(window);
    return true;
}

// A renderer for the window, accelerated when the system can; null (with the reason printed)
// when there is none.
SDL_Renderer* MakeRenderer(SDL_Window* window) {
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer)
        std::cerr << "vantor-addons: cannot draw in the window: " << SDL_GetError() << "\n";
    return renderer;
}

WindowPixels PixelsOf(SDL_Window* window) {
    WindowPixels pixels;
    SDL_GetWindowSizeInPixels(window, &pixels.width, &pixels.height);
    return pixels;
}

// Lets workers wake the sleeping loop with an event of our own.
void InstallMainLoopWaker() {
    wakeEvent = SDL_RegisterEvents(1);
    if (wakeEvent != Uint32(-1))
        Engine::SetMainLoopWaker([] {
            if (wakePending.exchange(true)) return;
            SDL_Event e{};
            e.type = wakeEvent;
            SDL_PushEvent(&e);
        });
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

// The main loop: pumps input into the app, runs a frame, draws it when something changed and
// sleeps while nothing moves.
class FrameLoop {
public:
    FrameLoop(AppHost& host_, Engine::Render::FontLibrary& fonts, SDL_Window* window_,
              SDL_Renderer* renderer_, Engine::Render::Prepared firstPicture)
        : host(host_),
          window(window_),
          renderer(renderer_),
          draw(renderer_, fonts),
          runtime(host_.Runtime()),
          map(MapFor(window_)) {
        draw.Adopt(std::move(firstPicture));
    }

    void Run() {
        while (running) {
            sawEvent = false;
            bool slept = false;
            if (!busy) {
                if (!WaitWhileIdle()) continue;
                slept = true;
            }
            SDL_Event e;
            while (SDL_PollEvent(&e)) Handle(e);
            if (!running) break;
            if (slept) runtime.AfterIdle();
            Step();
        }
        Engine::Log::Debug("window: " + std::to_string(frames) + " frames, " +
                           std::to_string(pictures) + " pictures, the last of " +
                           std::to_string(draw.LastFrame().draws) + " quads");
    }

    bool Resized() const { return resized; }

private:
    // Nothing moves: sleep until input, a worker's result or the next timed wait is due. No frame
    // runs and nothing is drawn meanwhile. False when the loop should wait again.
    bool WaitWhileIdle() {
        int timeout = -1;
        double at = 0;
        if (runtime.NextWake(at) && runtime.TimeScale() > 0) {
            double seconds = (at - runtime.TimeExact()) / runtime.TimeScale() -
                             double(SDL_GetTicks() - lastFrame) / 1000.0;
            timeout = std::max(0, int(std::ceil(seconds * 1000)));
        }
        SDL_Event e;
        int got = timeout < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout);
        if (got) Handle(e);
        bool due = !got && timeout >= 0;
        return sawEvent || due || !running;
    }

    void Handle(const SDL_Event& e) {
        auto& events = Engine::UI::EventSystem::Current();
        switch (e.type) {
            case SDL_QUIT:
                running = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    map = MapFor(window);
                    host.ScreenChanged(PixelsOf(window));
                    resized = true;
                }
                sawEvent = true;  // shown, exposed, resized: a fresh picture
                break;
            case SDL_MOUSEBUTTONDOWN:
                // The ring is for keyboard use; a click hides it.
                Engine::UI::FocusNavigator::Current().Clear();
                if (e.button.button == SDL_BUTTON_LEFT) {
                    pressed = true;
                    events.QueuePointerDown(map(e.button.x, e.button.y));
                    sawEvent = true;
                }
                break;
            case SDL_MOUSEMOTION:
                // A mouse merely passing over the window changes nothing.
                if (pressed) {
                    events.QueuePointerMove(map(e.motion.x, e.motion.y));
                    sawEvent = true;
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && pressed) {
                    pressed = false;
                    events.QueuePointerUp(map(e.button.x, e.button.y));
                    sawEvent = true;
                }
                break;
            case SDL_MOUSEWHEEL: {
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                events.QueueWheel(map(x, y), float(e.wheel.y));
                sawEvent = true;
                break;
            }
            case SDL_KEYDOWN:
                HandleKey(e.key);
                sawEvent = true;
                break;
            default:
                if (e.type == wakeEvent) {
                    wakePending = false;
                    sawEvent = true;
                }
                break;
        }
    }

    void HandleKey(const SDL_KeyboardEvent& key) {
        auto& focus = Engine::UI::FocusNavigator::Current();
        bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
        switch (key.keysym.sym) {
            case SDLK_ESCAPE:
                if (key.repeat) break;
                runtime.GetInput().QueueKeyDown(Engine::Key::Escape);
                break;
            case SDLK_TAB:
                focus.QueueMove(shift ? -1 : 1);
                break;
            case SDLK_DOWN:
            case SDLK_RIGHT:
                focus.QueueMove(1);
                break;
            case SDLK_UP:
            case SDLK_LEFT:
                focus.QueueMove(-1);
                break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
            case SDLK_SPACE:
                if (!key.repeat) focus.QueueActivate();
                break;
            default:
                break;
        }
    }

    // One frame of the app, its picture when needed, then the pace of the next.
    void Step() {
        Uint32 frameStart = SDL_GetTicks();
        uint64_t versionBefore = Engine::UI::LayoutSystem::Version();
        host.RunFrame();
        ++frames;
        lastFrame = frameStart;
        bool drew = false;
        if (runtime.FrameCount() >= kFirstDrawnFrame) drew = DrawIfChanged();
        Uint32 now = SDL_GetTicks();
        if (sawEvent || drew || runtime.FrameRequested() || drawAsked ||
            runtime.Dispatcher().Pending() > 0 ||
            Engine::UI::LayoutSystem::Version() != versionBefore || runtime.FrameCount() < 3)
            lastActivity = now;
        busy = pressed || now - lastActivity < kSettleMilliseconds;
        // Without vsync, keep to about 60 frames a second; not before the first picture, which
        // would only show later.
        Uint32 spent = now - frameStart;
        if (busy && pictures > 0 && spent < kFrameMilliseconds)
            SDL_Delay(kFrameMilliseconds - spent);
    }

    // A full redraw costs a core or two at 60 fps, so an unchanged screen is not drawn again.
    // Setters, text changes and (de)activation bump the layout's counter; tweens may write fields
    // directly, so they redraw while they run and once after, for their last value.
    bool DrawIfChanged() {
        host.UpdateLayout();
        uint64_t version = Engine::UI::LayoutSystem::Version();
        bool animating = Engine::UI::TweenRunner::Current().ActiveCount() > 0 ||
                         runtime.FrameRequested() || drawAsked;
        bool changed = !drawnOnce || sawEvent || version != drawnVersion;
        bool drew = false;
        if (changed || animating || wasAnimating) {
            Present();
            // Widgets that ease while drawn (a button's press) ask for more.
            drawAsked = runtime.FrameRequested();
            ++pictures;
            drawnOnce = true;
            drawnVersion = version;
            drew = true;
        } else {
            drawAsked = false;
        }
        wasAnimating = animating;
        return drew;
    }

    void Present() {
        Platform::Desktop::CanvasPlacement c = map.canvas;
        SDL_RenderSetViewport(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, 14, 16, 20, 255);
        SDL_RenderClear(renderer);  // the letterbox around a narrow canvas
        SDL_Rect viewport{c.x, c.y, c.width, c.height};
        SDL_RenderSetViewport(renderer, &viewport);
        draw.Draw(runtime.GetScene());
        SDL_RenderPresent(renderer);
    }

    AppHost& host;
    SDL_Window* window;
    SDL_Renderer* renderer;
    Engine::Render::Renderer draw;
    Engine::Runtime& runtime;
    PointerMap map;
    bool pressed = false;
    bool running = true;
    bool resized = false;
    bool sawEvent = false;  // in this turn of the loop
    bool busy = true;
    // What the last picture was drawn from: the layout's change counter.
    uint64_t drawnVersion = 0;
    bool drawnOnce = false;
    bool wasAnimating = false;
    bool drawAsked = false;
    Uint32 lastActivity = SDL_GetTicks();
    Uint32 lastFrame = SDL_GetTicks();
    uint64_t frames = 0, pictures = 0;
};
}  // namespace

WindowStart StartWindow(const Options& options, Engine::Render::FontLibrary& fonts,
                        SDL_Window* window, const std::function<void(AppHost&)>& beforeStart) {
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point since) {
        return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
    };
    WindowStart start;
    auto began = Clock::now();
    start.host = StartAlongside(
        options, fonts, PixelsOf(window),
        [&] {
            start.renderer = MakeRenderer(window);
            start.rendererMs = ms(began);
        },
        beforeStart,
        [&](AppHost& started) {
            while (started.Runtime().FrameCount() < kFirstDrawnFrame) started.RunFrame();
            started.UpdateLayout();
            start.firstPicture =
                Engine::Render::Renderer::Prepare(started.Runtime().GetScene(), fonts);
            start.appMs = ms(began);
        });
    return start;
}

WindowApp::WindowApp(const Options& options_) : options(options_) {}

int WindowApp::Run() {
    SDL_Window* window = nullptr;
    if (!OpenWindow(options, window)) return 1;
    InstallMainLoopWaker();
    SDL_Renderer* renderer = nullptr;
    int status = 0;
    bool resized = false;
    {
        Engine::Render::FontLibrary fonts;
        WindowStart start = StartWindow(options, fonts, window);
        renderer = start.renderer;
        Engine::Log::Debug("window: renderer made in " + std::to_string(int(start.rendererMs)) +
                           " ms, the app started beside it in " + std::to_string(int(start.appMs)) +
                           " ms");
        std::unique_ptr<AppHost>& host = start.host;
        if (!renderer) {
            status = 1;
        } else if (!host->Started()) {
            std::cerr << "vantor-addons: the app cannot start: " << host->Error() << "\n";
            status = 1;
        } else {
            FrameLoop loop(*host, fonts, window, renderer, std::move(start.firstPicture));
            loop.Run();
            resized = loop.Resized();
        }
        // Textures belong to the renderer: the drawer (and its caches) went first, then the host
        // ends the app (teardown, preferences flushed).
    }
    Engine::SetMainLoopWaker(nullptr);
    if (resized) RememberWindowSize(window, options);
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}

}  // namespace Vantor::Host
