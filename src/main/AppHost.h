#pragma once
// One start of the app: a runtime, the services, the scene. Restarting the app = destroying the
// host (scene teardown, preferences flushed) and making a new one, as a new process would.
//
// Two steps so the runner can set the simulated services up between them: the constructor
// makes the runtime and the services; Start() binds them, loads the scene and starts it.
#include <memory>
#include <string>

#include "main/Options.h"

struct SDL_Window;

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

namespace Vantor::Host {

class AppHost {
public:
    // `fonts` outlives the host: text metrics stay warm across restarts. `window` is null
    // headless (fixed 1/60 s frames, silent audio, the configured screen size).
    AppHost(const Options& options, Engine::Render::FontLibrary& fonts,
            SDL_Window* window = nullptr);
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
    void ScreenChanged();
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
    void ConfigureToolkit();

    Options options;
    SDL_Window* window;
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

}  // namespace Vantor::Host
