#include "main/WindowApp.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/TweenRunner.h"
#include "main/AppHost.h"
#include "render/FontLibrary.h"
#include "render/Renderer.h"

namespace Vantor::Host {

namespace {
constexpr Uint32 kFrameMilliseconds = 16;
// An unchanged screen is still drawn this often, for a value some code wrote into a widget
// without telling the layout.
constexpr Uint32 kIdleRedrawMilliseconds = 1000;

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

Engine::Vec2 MousePosition() {
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    return {float(x), float(y)};
}
}  // namespace

WindowApp::WindowApp(const Options& options_) : options(options_) {}

int WindowApp::Run() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");  // smooth scaled sprites
    SetWindowClass();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "vantor-addons: cannot open a window: " << SDL_GetError() << kNoDisplayHint
                  << "\n";
        return 1;
    }
    if (InvisibleDriver()) {
        std::cerr << "vantor-addons: no display to open the window on (DISPLAY and "
                     "WAYLAND_DISPLAY are not set)"
                  << kNoDisplayHint << "\n";
        SDL_Quit();
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("Vantor Add-ons", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.ScreenWidth(), options.ScreenHeight(), SDL_WINDOW_SHOWN);
    if (!window) {
        std::cerr << "vantor-addons: cannot open a window: " << SDL_GetError() << "\n";
        SDL_Quit();
        return 1;
    }
    SetWindowIcon(window, options.assetsDir);
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::cerr << "vantor-addons: cannot draw in the window: " << SDL_GetError() << "\n";
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    int status = 0;
    {
        Engine::Render::FontLibrary fonts;
        AppHost host(options, fonts, window);
        if (!host.Start()) {
            std::cerr << "vantor-addons: the app cannot start: " << host.Error() << "\n";
            status = 1;
        } else {
            Engine::Render::Renderer draw(renderer, fonts);
            bool pressed = false;
            bool running = true;
            // What the last picture was drawn from: the layout's change counter and its time.
            uint64_t drawnVersion = 0;
            bool drawnOnce = false;
            bool wasAnimating = false;
            Uint32 drawnAt = 0;
            while (running) {
                Uint32 frameStart = SDL_GetTicks();
                auto& events = Engine::UI::EventSystem::Current();
                bool sawEvent = false;
                SDL_Event e;
                while (SDL_PollEvent(&e)) {
                    // A mouse merely passing over the window changes nothing; anything else
                    // (input, the window exposed again) gets a fresh picture.
                    if (e.type != SDL_MOUSEMOTION || pressed) sawEvent = true;
                    switch (e.type) {
                        case SDL_QUIT:
                            running = false;
                            break;
                        case SDL_MOUSEBUTTONDOWN:
                            if (e.button.button == SDL_BUTTON_LEFT) {
                                pressed = true;
                                events.QueuePointerDown({float(e.button.x), float(e.button.y)});
                            }
                            break;
                        case SDL_MOUSEMOTION:
                            if (pressed)
                                events.QueuePointerMove({float(e.motion.x), float(e.motion.y)});
                            break;
                        case SDL_MOUSEBUTTONUP:
                            if (e.button.button == SDL_BUTTON_LEFT && pressed) {
                                pressed = false;
                                events.QueuePointerUp({float(e.button.x), float(e.button.y)});
                            }
                            break;
                        case SDL_MOUSEWHEEL:
                            events.QueueWheel(MousePosition(), float(e.wheel.y));
                            break;
                        case SDL_KEYDOWN:
                            if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat)
                                host.Runtime().GetInput().QueueKeyDown(Engine::Key::Escape);
                            break;
                        default:
                            break;
                    }
                }
                if (!running) break;
                host.RunFrame();
                // Pages that hide themselves after their first frame (the message popup) would
                // flash on screen; the first picture a user sees is the second frame's.
                if (host.Runtime().FrameCount() >= 2) {
                    host.UpdateLayout();
                    // A full software redraw costs a core or two at 60 fps, so an idle screen is
                    // not drawn again. Setters, text changes and (de)activation bump the layout's
                    // counter; tweens may write fields directly, so they redraw while they run
                    // and once after, for their last value.
                    uint64_t version = Engine::UI::LayoutSystem::Version();
                    bool animating = Engine::UI::TweenRunner::Current().ActiveCount() > 0;
                    Uint32 now = SDL_GetTicks();
                    bool changed = !drawnOnce || sawEvent || version != drawnVersion;
                    if (changed || animating || wasAnimating ||
                        now - drawnAt >= kIdleRedrawMilliseconds) {
                        draw.Draw(host.Runtime().GetScene());
                        SDL_RenderPresent(renderer);
                        drawnOnce = true;
                        drawnVersion = version;
                        drawnAt = now;
                    }
                    wasAnimating = animating;
                }
                // Without vsync, keep to about 60 frames a second.
                Uint32 spent = SDL_GetTicks() - frameStart;
                if (spent < kFrameMilliseconds) SDL_Delay(kFrameMilliseconds - spent);
            }
        }
        // Textures belong to the renderer: the drawer (and its caches) went first, then the host
        // ends the app (teardown, preferences flushed).
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}

}  // namespace Vantor::Host
