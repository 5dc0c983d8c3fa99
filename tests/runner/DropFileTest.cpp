// A file dropped on the window: the real window loop (SDL's dummy video driver, no display)
// takes SDL_DROPFILE as SDL delivers it, the preview page shows after the loading screen, Enter
// installs, and the packs are in the game folder with the result page in front.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "common/TestSupport.h"
#include "engine/Dispatcher.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "main/FrameLoop.h"
#include "main/Options.h"
#include "main/WindowApp.h"
#include "render/FontLibrary.h"
#include "ui/navigation/UIPage.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Runs `ask` on the loop's thread at its next frame; nullopt when the loop did not get to it.
std::optional<std::string> OnMain(Engine::Runtime& runtime, std::function<std::string()> ask) {
    auto answer = std::make_shared<std::promise<std::string>>();
    std::future<std::string> got = answer->get_future();
    runtime.Dispatcher().Enqueue([answer, ask] { answer->set_value(ask()); });
    Engine::WakeMainLoop();
    if (got.wait_for(20s) != std::future_status::ready) return std::nullopt;
    return got.get();
}

// The page in front, once it takes input (not while it is opening).
std::string FrontPage(Engine::Runtime& runtime) {
    auto* page = Vantor::UI::UIPage::FrontPage(runtime.GetScene());
    if (!page) return "";

    return page->Object().Name() + (page->IsOpening() ? " (opening)" : "");
}

// Waits (the machine may be busy) until the page in front is `name` and takes input; the last
// one seen.
std::string WaitForPage(Engine::Runtime& runtime, const std::string& name) {
    std::string front;
    for (auto end = std::chrono::steady_clock::now() + 60s;
         std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(50ms)) {
        front = OnMain(runtime, [&runtime] { return FrontPage(runtime); }).value_or("");
        if (front == name) break;
    }
    return front;
}

void Push(SDL_Event e) {
    e.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&e);
}

TEST(DropFile, AFileDroppedOnTheWindowIsShownThenInstalledIntoTheGame) {
    TestSupport::TempDir dir;
    TestSupport::EnvOverride env;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                             "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
        fs::create_directories(dir / name);
        env.Set(name, (dir / name).string());
    }
    env.Set("SDL_VIDEODRIVER", "dummy");
    env.Set("SDL_AUDIODRIVER", "dummy");
    env.Set("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    env.Set("AT_SPI_BUS_ADDRESS", std::nullopt);
    env.Set("LANGUAGE", "en");
    fs::path game = dir / "com.mojang", data = dir / "data";
    fs::create_directories(game);
    fs::create_directories(data);
    // The consent already given: the main menu follows the loading screen.
    std::ofstream(data / "prefs.json")
        << R"({"IsAdmobNpa": "0", "IsPeloraAdsConsent": "true", "soundLv": 0.0})";
    // SDL hands over a dropped file's path as it is; a space must survive.
    fs::path dropped = dir / "Fox Companions.mcaddon";
    fs::copy_file(fs::path(VANTOR_ASSETS) / "addons" / "5_Fox_Companions.mcaddon", dropped);

    auto parsed = Vantor::Host::ParseOptions({"--data-dir", data.string(), "--assets",
                                              VANTOR_ASSETS, "--game-data", game.string()});
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    std::string preview, result;
    {
        Engine::Render::WindowHandle window =
            Vantor::Host::CreateAppWindow("drop test", 0, 0, 410, 728, SDL_WINDOW_SHOWN);
        ASSERT_TRUE(window) << SDL_GetError();
        Vantor::Host::FrameLoop::InstallWaker();
        Engine::Render::FontLibrary fonts;
        Vantor::Host::WindowStart start =
            Vantor::Host::StartWindow(parsed.options, fonts, window.get());
        ASSERT_TRUE(start.host);
        ASSERT_TRUE(start.host->Started()) << start.host->Error();
        ASSERT_TRUE(start.target.renderer || start.target.onSurface);
        Engine::Runtime& runtime = start.host->Runtime();
        {
            Vantor::Host::FrameLoop loop(*start.host, fonts, window.get(),
                                         start.target.renderer.get(),
                                         std::move(start.firstPicture));
            // The user's side, on its own thread while the loop runs on this one. The file is
            // dropped while the loading screen shows; its page comes once the start is over.
            std::thread user([&] {
                SDL_Event drop{};
                drop.type = SDL_DROPFILE;
                drop.drop.file = SDL_strdup(dropped.c_str());
                drop.drop.windowID = SDL_GetWindowID(window.get());
                Push(drop);
                preview = WaitForPage(runtime, "AddonPreviewScreen");
                if (preview == "AddonPreviewScreen") {
                    // Enter presses the page's main action.
                    SDL_Event key{};
                    key.type = SDL_KEYDOWN;
                    key.key.keysym.sym = SDLK_RETURN;
                    key.key.keysym.scancode = SDL_SCANCODE_RETURN;
                    Push(key);
                    result = WaitForPage(runtime, "InstallResultScreen");
                }
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                Push(quit);
            });
            loop.Run();
            user.join();
        }
        Vantor::Host::FrameLoop::RemoveWaker();
    }
    SDL_Quit();
    ASSERT_EQ(preview, "AddonPreviewScreen");
    EXPECT_EQ(result, "InstallResultScreen");
    EXPECT_TRUE(fs::exists(game / "behavior_packs" / "Fox Companions Behaviour" / "manifest.json"));
    EXPECT_TRUE(fs::exists(game / "resource_packs" / "Fox Companions Resources" / "manifest.json"));
}

}  // namespace

