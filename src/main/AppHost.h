#pragma once
// One start of the app: a runtime, the services, the scene. Restarting the app = destroying the
// host (scene teardown, preferences flushed) and making a new one, as a new process would.
//
// Two steps so the runner can set the simulated services up between them: the constructor
// makes the runtime and the services; Start() binds them, loads the scene and starts it.
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "main/Options.h"
#include "platform/CatalogueSource.h"

namespace Engine {
class Runtime;
}
namespace Engine::Render {
class FontLibrary;
class SdlTextMeasurer;
}  // namespace Engine::Render
namespace Platform {
struct Services;
}

namespace Platform::Desktop {
class SdlScreen;
}

namespace Vantor::Host {

// A window's drawable size in pixels. The host is told it and never touches the window, so it
// can be made and started on another thread.
struct WindowPixels {
    int width = 1, height = 1;
};

class AppHost {
public:
    // `fonts` outlives the host: text metrics stay warm across restarts. No `window`: headless
    // (fixed 1/60 s frames, silent audio, the configured screen size).
    AppHost(const Options& options, Engine::Render::FontLibrary& fonts,
            std::optional<WindowPixels> window = std::nullopt);
    ~AppHost();
    AppHost(const AppHost&) = delete;
    AppHost& operator=(const AppHost&) = delete;

    // Loads the scene and starts the runtime. False (with Error()) when the scene cannot be
    // loaded or started; the app does not run then.
    bool Start();
    bool Started() const { return started; }
    const std::string& Error() const { return error; }

    void RunFrame();
    Engine::Runtime& Runtime();
    Platform::Services& Services();
    // Before Start only.
    void SetSceneFile(std::string file) { sceneFile = std::move(file); }

    // The window changed size: the canvas takes the new size (layout follows).
    void ScreenChanged(WindowPixels window);
    // Brings layout up to date (before hit tests and drawing).
    void UpdateLayout();
    // Draws the screen offscreen and writes it as a PNG.
    bool Shot(const std::string& file, std::string& error);
    int ScreenWidth() const { return screenWidth; }
    int ScreenHeight() const { return screenHeight; }

    // Every component type a scene may name (also what the scene fuzzer binds).
    static void RegisterComponents();

private:
    void MakeServices();
    static Platform::CatalogueSource CatalogueSourceFor(const Options& o);
    void ConfigureToolkit();

    Options options;
    std::optional<WindowPixels> window;
    Platform::Desktop::SdlScreen* windowScreen = nullptr;  // in services
    int screenWidth, screenHeight;
    std::string sceneFile;
    Engine::Render::FontLibrary& fonts;
    std::unique_ptr<Engine::Render::SdlTextMeasurer> measurer;
    std::unique_ptr<Platform::Services> services;
    std::unique_ptr<Engine::Runtime> runtime;
    bool started = false;
    bool shutDown = false;
    std::string error;
};

// A side of a start holds nothing of its own (a lambda without captures): what it needs is passed
// to it and what it makes it returns, so the two sides share no state while both run.
template <class F>
concept StartSide = std::is_empty_v<F> && std::is_trivially_copyable_v<F>;

// What the two sides of a start made. Only the start makes one, once both sides are done, so
// nothing made on one side reaches the other before then.
template <class Made, class Started>
class StartHandover {
public:
    StartHandover(StartHandover&&) noexcept = default;
    StartHandover& operator=(StartHandover&&) noexcept = default;

    std::unique_ptr<AppHost> host;   // may have failed to start (see its Error())
    Made made;                       // what this thread made meanwhile
    std::optional<Started> started;  // what the second thread made after a successful start

private:
    friend class StartJoin;
    StartHandover(std::unique_ptr<AppHost> host, Made made, std::optional<Started> started)
        : host(std::move(host)), made(std::move(made)), started(std::move(started)) {}
};

class StartJoin {
public:
    // Makes and starts a host on a second thread while `meanwhile(madeIn)` runs on this one: the
    // window's renderer, whose GL driver takes longer to load than the app takes to start. On the
    // second thread, `beforeStart(host, startedIn)` runs between the host's making and its start,
    // and `afterStart(host, startedIn)` after a successful start. An exception from either side is
    // thrown here, once both are done.
    template <class MadeIn, class StartedIn, StartSide Meanwhile, StartSide AfterStart,
              StartSide BeforeStart>
    requires std::invocable<Meanwhile, MadeIn&&> &&
        std::invocable<AfterStart, AppHost&, StartedIn&&> &&
        std::invocable<BeforeStart, AppHost&, StartedIn&>
    static auto Alongside(const Options& options, Engine::Render::FontLibrary& fonts,
                          WindowPixels window, Meanwhile meanwhile, MadeIn madeIn,
                          BeforeStart beforeStart, AfterStart afterStart, StartedIn startedIn)
        -> StartHandover<std::invoke_result_t<Meanwhile, MadeIn&&>,
                         std::invoke_result_t<AfterStart, AppHost&, StartedIn&&>> {
        std::optional<std::invoke_result_t<Meanwhile, MadeIn&&>> made;
        std::optional<std::invoke_result_t<AfterStart, AppHost&, StartedIn&&>> started;
        std::unique_ptr<AppHost> host = Run(
            options, fonts, window, [&] { made.emplace(meanwhile(std::move(madeIn))); },
            [&](AppHost& h) { beforeStart(h, startedIn); },
            [&](AppHost& h) { started.emplace(afterStart(h, std::move(startedIn))); });
        return {std::move(host), std::move(*made), std::move(started)};
    }

private:
    static std::unique_ptr<AppHost> Run(const Options& options, Engine::Render::FontLibrary& fonts,
                                        WindowPixels window, const std::function<void()>& meanwhile,
                                        const std::function<void(AppHost&)>& beforeStart,
                                        const std::function<void(AppHost&)>& afterStart);
};

// Nothing to do before the start.
struct NoStartStep {
    template <class In>
    void operator()(AppHost&, In&) const {}
};

}  // namespace Vantor::Host
