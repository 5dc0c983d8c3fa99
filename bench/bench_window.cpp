// The window under a real display (Xvfb in CI): start to the first presented frame, and the CPU
// each frame costs while the mod list scrolls. Prints figures; meant to be run by
// bench/catalogue_bench.sh for catalogues of different sizes (see make_catalogue.py).
//
//   bench_window ASSETS first-present     start, first frame on screen, quit
//   bench_window ASSETS scroll FRAMES     then open the mod list and scroll FRAMES frames
//
// BENCH_PHASES=1 in the environment prints how long each step of the start took.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "main/AppHost.h"
#include "main/Options.h"
#include "main/WindowApp.h"
#include "platform/IPreferences.h"
#include "platform/Services.h"
#include "render/FontLibrary.h"
#include "render/Renderer.h"
#include "ui/navigation/WindowsManager.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

bool Shown(Engine::Runtime& runtime, const char* name) {
    Engine::GameObject* o = runtime.GetScene().FindByName(name);
    return o && o->ActiveInHierarchy();
}

}  // namespace

int main(int argc, char** argv) {
    auto started = Clock::now();
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_window ASSETS first-present | scroll FRAMES\n");
        return 2;
    }
    const std::string mode = argv[2];
    const int frames = argc > 3 ? std::atoi(argv[3]) : 0;
    std::filesystem::path data = std::filesystem::temp_directory_path() /
                                 ("vantor-bench-window-" + std::to_string(getpid()));
    auto parsed = Vantor::Host::ParseOptions({"--data-dir", data.string(), "--downloads",
                                              (data / "dl").string(), "--log",
                                              (data / "log.txt").string(), "--assets", argv[1]});
    const auto& options = parsed.options;
    const bool phases = std::getenv("BENCH_PHASES") != nullptr;
    auto phase = [&, last = started](const char* name) mutable {
        if (!phases) return;
        auto now = Clock::now();
        std::fprintf(stderr, "phase %-16s %7.1f ms\n", name,
                     std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    };
    phase("options");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bench_window: %s\n", SDL_GetError());
        return 1;
    }
    // As the app's: one that can have GL, drawn as the app would draw it.
    Engine::Render::WindowHandle window = Vantor::Host::CreateAppWindow(
        "bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.ScreenWidth(),
        options.ScreenHeight(), SDL_WINDOW_SHOWN);
    phase("sdl+window");
    if (!window) {
        std::fprintf(stderr, "bench_window: %s\n", SDL_GetError());
        return 1;
    }
    int status = 0;
    Engine::Render::RendererHandle renderer;
    {
        Engine::Render::FontLibrary fonts;
        // As the app starts.
        auto consentGiven = [](Vantor::Host::AppHost& host) {
            host.Services().preferences->SetString("IsAdmobNpa", "1");
            host.Services().preferences->SetString("IsPeloraAdsConsent", "false");
        };
        // Consent given when scrolling, so the loading screen leads to the menu.
        auto start = Vantor::Host::StartWindow(options, fonts, window.get(),
                                               mode == "scroll" ? +consentGiven : nullptr);
        renderer = std::move(start.target.renderer);
        bool onSurface = start.target.onSurface;
        if (phases)
            std::fprintf(stderr, "  drawn %s, GL: %s\n",
                         onSurface ? "on the window's surface" : "by SDL",
                         start.target.glRenderer.c_str());
        auto& app = start.host;
        phase("renderer+start");
        if (phases)
            std::fprintf(stderr, "  side by side: renderer %.1f ms, app %.1f ms\n",
                         start.rendererMs, start.appMs);
        if ((!renderer && !onSurface) || !app->Started()) {
            std::fprintf(stderr, "bench_window: %s\n",
                         renderer || onSurface ? app->Error().c_str() : SDL_GetError());
            return 1;
        }
        Vantor::Host::AppHost& host = *app;
        SDL_Surface* windowSurface = onSurface ? SDL_GetWindowSurface(window.get()) : nullptr;
        Engine::Render::Renderer draw = onSurface ? Engine::Render::Renderer(windowSurface, fonts)
                                                  : Engine::Render::Renderer(renderer.get(), fonts);
        if (phases) std::fprintf(stderr, "prepared: %zu pixmaps\n", start.firstPicture.Size());
        draw.Adopt(std::move(start.firstPicture));
        bool presented = false;
        auto frame = [&] {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            host.RunFrame();
            if (!presented) phase("frame");
            if (host.Runtime().FrameCount() < Vantor::Host::kFirstDrawnFrame) return false;
            host.UpdateLayout();
            Engine::Render::PixelRect changed;
            if (onSurface)
                changed = draw.DrawChanged(host.Runtime().GetScene());
            else
                draw.Draw(host.Runtime().GetScene());
            if (!presented) {
                phase("draw");
                if (phases)
                    std::fprintf(stderr, "drawn: %d images, %d texts\n", draw.LastFrame().images,
                                 draw.LastFrame().texts);
            }
            if (!onSurface) {
                SDL_RenderPresent(renderer.get());
            } else if (!presented) {
                SDL_UpdateWindowSurface(window.get());
            } else if (!changed.Empty()) {
                SDL_Rect r{changed.x, changed.y, changed.w, changed.h};
                SDL_UpdateWindowSurfaceRects(window.get(), &r, 1);
            }
            if (!presented) phase("present");
            presented = true;
            return true;
        };
        while (!frame()) {
        }
        std::printf("first_present_ms %.1f\n",
                    std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        if (mode == "first-present") {
            // The figure is start to first present; a whole-process timing ends there too, as
            // the bare SDL2 program's does (the app's quit is another matter).
            std::fflush(stdout);
            std::filesystem::remove_all(data);
            std::_Exit(0);
        }
        if (mode == "scroll") {
            // The loading screen's wait runs fast, then the list opens.
            auto& runtime = host.Runtime();
            runtime.SetTimeScale(50);
            for (int i = 0; i < 2000 && !Shown(runtime, "MainMenu"); ++i) frame();
            runtime.SetTimeScale(1);
            runtime.GetContainer().TryResolve<Vantor::WindowsManager>()->ShowModsScreen();
            for (int i = 0; i < 30; ++i) frame();
            auto* scroll = runtime.GetScene().FindByName("ModListScroll");
            auto* rect = scroll ? scroll->GetComponent<Engine::UI::RectTransform>() : nullptr;
            if (!rect || !Shown(runtime, "ModList")) {
                std::fprintf(stderr, "bench_window: the mod list did not open\n");
                status = 1;
            } else {
                Engine::Rect r = Engine::UI::Canvas::CanvasToScreenRect(rect->WorldRect());
                Engine::Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
                double cpu0 = CpuSeconds();
                auto wall0 = Clock::now();
                for (int i = 0; i < frames; ++i) {
                    // A notch down each frame, back up for the second half: a long list keeps
                    // moving and swapping entries the whole time.
                    Engine::UI::EventSystem::Current().QueueWheel(centre,
                                                                  i < frames / 2 ? -1.f : 1.f);
                    frame();
                }
                double cpu = CpuSeconds() - cpu0;
                double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
                std::printf("scroll_frames %d\ncpu_per_frame_us %.1f\nwall_per_frame_us %.1f\n",
                            frames, cpu * 1e6 / std::max(1, frames),
                            wall * 1e6 / std::max(1, frames));
                std::printf("drawn_images %d\ndrawn_texts %d\n", draw.LastFrame().images,
                            draw.LastFrame().texts);
            }
        }
    }
    renderer.reset();
    window.reset();
    SDL_Quit();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return status;
}
