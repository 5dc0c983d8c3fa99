#pragma once
// One start of the app: a runtime, the services, the scene. Restarting the app = destroying the
// host (scene teardown, preferences flushed) and making a new one, as a new process would.
//
// Two steps so the runner can set the simulated services up between them: the constructor
// makes the runtime and the services; Start() binds them, loads the scene and starts it.
#include <functional>
#include <memory>
#include <optional>
#include <string>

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

// Makes and starts a host on a second thread while `meanwhile` runs on this one: the window's
// renderer, whose GL driver takes longer to load than the app takes to start, and needs nothing
// of it. On the second thread, `beforeStart` runs between the host's making and its start, and
// `afterStart` after a successful start. An exception from either side is thrown here, once
// both are done. The host may have failed to start (see Error()).
std::unique_ptr<AppHost> StartAlongside(const Options& options, Engine::Render::FontLibrary& fonts,
                                        WindowPixels window, const std::function<void()>& meanwhile,
                                        const std::function<void(AppHost&)>& beforeStart = {},
                                        const std::function<void(AppHost&)>& afterStart = {});

}  // namespace Vantor::Host
