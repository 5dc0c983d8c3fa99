/*
 * Builds the runtime and its services for a window or for headless use, loads the scene, runs
 * frames and saves pictures of it. The constructor makes the runtime and the services, Start binds
 * them and loads the scene, and RunFrame does nothing until Start has succeeded. An empty `window`
 * means headless throughout and selects the clock, audio and screen. StartJoin::Run does the
 * construction and start on a second thread while the calling thread does other work, then joins
 * both.
 */
#include "main/AppHost.h"

#include <SDL_thread.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/Log.h"
#include "engine/ProcessStatics.h"
#include "engine/Runtime.h"
#include "engine/SceneLoader.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/ScreenInfo.h"
#include "engine/ui/SpriteCache.h"
#include "engine/ui/TextMeasurer.h"
#include "main/HostServices.h"
#include "main/gallery/RegisterGallery.h"
#include "main/headless/HeadlessAudio.h"
#include "main/headless/HeadlessScreen.h"
#include "platform/Services.h"
#include "platform/desktop/SdlAudio.h"
#include "platform/desktop/SdlScreen.h"
#include "render/FontLibrary.h"
#include "render/OffscreenTarget.h"
#include "render/Renderer.h"
#include "render/SdlTextMeasurer.h"

#include "engine/ui/RegisterUi.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/sim/AdSims.h"
#include "platform/sim/SimReviewService.h"

namespace fs = std::filesystem;

namespace Vantor::Host {

AppHost::AppHost(const Options& options_, Engine::Render::FontLibrary& fonts_,
                 std::optional<WindowPixels> window_)
    : options(options_),
      window(window_),
      screenWidth(options_.ScreenWidth()),
      screenHeight(options_.ScreenHeight()),
      sceneFile(ResolveSceneFile(options_)),
      fonts(fonts_) {
    // With a window the canvas size comes from its pixels and replaces the size from the options,
    // which the initialisers set for headless use.
    if (window) {
        Platform::Desktop::CanvasPlacement canvas =
            Platform::Desktop::PlaceCanvas(window->width, window->height);
        screenWidth = canvas.width;
        screenHeight = canvas.height;
    }
    // The runtime first: services (the simulated SDKs) attach to the live runtime.
    std::unique_ptr<Engine::FrameClock> clock;
    // Headless frames advance by exactly 1/60 s each, however fast they run, so 60 frames are one
    // second of game time and runs can be repeated; a window follows real time.
    if (window)
        clock = std::make_unique<Engine::MeasuredClock>();
    else
        clock = std::make_unique<Engine::FixedClock>(1.f / 60);
    runtime = std::make_unique<Engine::Runtime>(std::move(clock));
    MakeServices();
}

AppHost::~AppHost() {
    // As the system ends an app: the scene is torn down, then the services go (the preference
    // store writes what is unsaved), then the runtime and the process statics.
    try {
        // A destructor must not throw, so a failing scene teardown is logged and the steps below,
        // saving the preferences among them, still run.
        runtime->Shutdown();
    } catch (const std::exception& e) {
        Engine::Log::Exception(e);
    }
    if (services && services->preferences) services->preferences->Save();
    services.reset();
    runtime.reset();
    // The measurer is a global pointer to an object this host owns. It is cleared before the
    // member is destroyed, but just when it is still ours, so another host's measurer stays in
    // place.
    if (Engine::UI::TextMeasurer* current = &Engine::UI::TextMeasurer::Get();
        current == measurer.get())
        Engine::UI::TextMeasurer::Set(nullptr);
}

// The shipped keys (<assets>/catalogue-keys/*.pub), then those of --catalogue-key.
Platform::CatalogueSource AppHost::CatalogueSourceFor(const Options& o) {
    Platform::CatalogueSource source;
    source.url = o.catalogueUrl;
    source.allowPlainHttp = o.catalogueAllowHttp;
    std::vector<std::filesystem::path> files;
    // The error code form keeps a missing key folder from throwing: the loop simply finds nothing.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(std::filesystem::path(o.assetsDir) / "catalogue-keys", ec), end;
         !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".pub") files.push_back(it->path());
    // Directory order is unspecified; sorting gives the shipped keys the same order on every run.
    // Keys from the options follow in the order given.
    std::sort(files.begin(), files.end());
    for (const std::string& f : o.catalogueKeys) files.emplace_back(f);
    for (const auto& f : files) {
        std::ifstream in(f);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        // A key that cannot be opened is logged and skipped, and the others still load.
        if (!in && text.empty()) {
            Engine::Log::Error("Catalogue key " + f.string() + ": cannot be read");
            continue;
        }
        source.publicKeys.push_back(std::move(text));
    }
    return source;
}

void AppHost::MakeServices() {
    services = std::make_unique<Platform::Services>();
    Platform::Services& s = *services;
    Platform::Desktop::DesktopOptions desktop;
    desktop.dataDir = options.dataDir;
    desktop.assetsDir = options.assetsDir;
    desktop.downloadsDir = options.downloadsDir;
    desktop.logFile = options.logFile;
    desktop.gameDataDir = options.gameDataDir;
    MakeHostServices(s, desktop, !window);
    s.appInfo = std::make_unique<Platform::FixedAppInfo>(VANTOR_VERSION);
    s.catalogue = CatalogueSourceFor(options);
    if (window) {
        s.audio = RecordedAudio(std::make_unique<Platform::Desktop::SdlAudio>(options.assetsDir),
                                s.records);
        auto screen = std::make_unique<Platform::Desktop::SdlScreen>(
            window->width, window->height, options.safeArea, options.ScreenWidth(),
            options.ScreenHeight());
        // The plain pointer is kept before ownership moves to the services, because ScreenChanged
        // needs Resize on the concrete type. It is valid as long as `services` is.
        windowScreen = screen.get();
        s.screen = std::move(screen);
    } else {
        s.audio = RecordedAudio(std::make_unique<HeadlessAudio>(options.assetsDir), s.records);
        s.screen = std::make_unique<HeadlessScreen>(screenWidth, screenHeight, options.safeArea);
    }
    s.admob = Platform::Sim::MakeAdmobSim(s.records);
    s.pelora = Platform::Sim::MakePeloraSim(s.records);
    s.review = Platform::Sim::MakeReviewSim(s.records);
}

void AppHost::RegisterComponents() {
    // Registering twice is harmless, so a restart simply registers again.
    Engine::UI::RegisterUiComponents();
    RegisterGalleryComponents();
}

void AppHost::ConfigureToolkit() {
    Engine::UI::ScreenInfo::Set(screenWidth, screenHeight);
    if (!measurer) measurer = std::make_unique<Engine::Render::SdlTextMeasurer>(fonts);
    Engine::UI::TextMeasurer::Set(measurer.get());
    Engine::UI::SpriteCache::SetRoot(options.assetsDir);
}

// Returns false with the reason in `error` when loading or starting throws; `started` then stays
// false. A second call after success changes nothing.
bool AppHost::Start() {
    if (started) return true;
    // Screen size, text measurer and sprite root are global settings, and the container needs the
    // services and the registry its component types, so all of this comes before the scene is
    // loaded.
    ConfigureToolkit();
    services->BindAll(runtime->GetContainer());
    RegisterComponents();
    try {
        Engine::LoadScene(runtime->GetScene(), sceneFile);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    try {
        runtime->Start();
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    started = true;
    // The first layout is done here, so sizes are settled before the first frame.
    UpdateLayout();
    return true;
}

void AppHost::RunFrame() {
    if (!started) return;
    runtime->RunFrame();
    Platform::Desktop::FlushPreferences(*services);  // the store persists changes itself
}

void AppHost::ScreenChanged(WindowPixels pixels) {
    if (!window) return;
    window = pixels;
    windowScreen->Resize(pixels.width, pixels.height);
    // Read back from the screen instead of copied from `pixels`, because the canvas can differ in
    // size from the window.
    screenWidth = services->screen->Width();
    screenHeight = services->screen->Height();
    Engine::UI::ScreenInfo::Set(screenWidth, screenHeight);
    Engine::UI::EventSystem::Current().Refresh();
}

void AppHost::UpdateLayout() {
    Engine::UI::LayoutSystem::Rebuild(runtime->GetScene());
}

bool AppHost::Shot(const std::string& file, std::string& shotError) {
    // Layout is rebuilt first, so the picture shows changes made since the last frame.
    UpdateLayout();
    Engine::Render::OffscreenTarget target(screenWidth, screenHeight);
    if (!target.Ok()) {
        shotError = "cannot draw offscreen";
        return false;
    }
    Engine::Render::Renderer renderer(target.Surface(), fonts);
    renderer.Draw(runtime->GetScene());
    std::error_code ec;
    fs::path parent = fs::path(file).parent_path();
    // A bare file name has no parent to create. A failure here is not reported by itself; the
    // result of SavePng decides.
    if (!parent.empty()) fs::create_directories(parent, ec);
    return target.SavePng(file, shotError);
}

Engine::Runtime& AppHost::Runtime() {
    return *runtime;
}
Platform::Services& AppHost::Services() {
    return *services;
}

std::unique_ptr<AppHost> StartJoin::Run(const Options& options, Engine::Render::FontLibrary& fonts,
                                        WindowPixels window, const std::function<void()>& meanwhile,
                                        const std::function<void(AppHost&)>& beforeStart,
                                        const std::function<void(AppHost&)>& afterStart) {
    // Both are written by the starter thread and read here just after join, which makes the access
    // safe without a lock.
    std::unique_ptr<AppHost> host;
    std::exception_ptr failed;
    std::thread starter([&] {
        try {
            host = std::make_unique<AppHost>(options, fonts, window);
            beforeStart(*host);
            // A failed Start is not an exception: `afterStart` is skipped and the host is still
            // returned, so the caller has to look at its error.
            if (host->Start()) afterStart(*host);
        } catch (...) {
            // An exception leaving a thread's function would end the process, so it is carried
            // over and rethrown on the calling thread after the join.
            failed = std::current_exception();
        }
        // SDL keeps per-thread state (its error text) that it frees only for its own threads.
        SDL_TLSCleanup();
    });
    try {
        meanwhile();
    } catch (...) {
        // The join must come before the rethrow: destroying a running std::thread terminates the
        // process, and the thread still uses this function's locals. If both sides throw, the
        // exception of `meanwhile` is the one the caller sees.
        starter.join();
        throw;
    }
    starter.join();
    if (failed) std::rethrow_exception(failed);
    return host;
}

}  // namespace Vantor::Host
