// Monkey soak: the app driven by random taps, swipes, back keys, waits and ad outcomes for a
// number of simulated hours, seeded and so reproducible. After every step it checks that the
// screen is not stuck (something can be tapped, or becomes tappable within kPatience seconds -
// an ad's close button included), that the page register stays under a bound, and samples the
// live event listeners whenever the main menu is alone on screen: a count that keeps growing
// there is a leak. Prints the figures; exit status 1 when a check failed.
//
//   monkey_soak [--hours H] [--seed S] [--max-register N] [--window] [--assets DIR]
//
// Headless by default (fixed 1/60 s frames, as fast as the CPU allows). --window opens the SDL
// window and draws every frame on the measured clock, so hours are real hours there (run it
// under Xvfb: tools/monkey_soak_xvfb.sh).
#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ProcessStatics.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/Selectable.h"
#include "main/AppHost.h"
#include "main/Options.h"
#include "main/RunnerHooks.h"
#include "main/RunnerInput.h"
#include "platform/Services.h"
#include "render/FontLibrary.h"
#include "render/Renderer.h"

namespace fs = std::filesystem;
using Vantor::Host::AppHost;

namespace {

// Counted on the app's own clock, so a headless run gets through it much faster than real time.
constexpr double kPatience = 30;  // seconds a screen may show nothing tappable

// Defaults for a run without arguments; main overwrites them from the command line before the
// Monkey copies them.
struct Settings {
    double hours = 1;
    uint64_t seed = 1;
    long maxRegister = 257;  // the register cuts itself down past 257 entries
    bool window = false;
    std::string assets = VANTOR_ASSETS;
};

// Totals for the whole soak. They live in the Monkey and not in the app, so they carry on across
// restarts. A listener count of -1 means that no sample has been taken yet.
struct Figures {
    long steps = 0, taps = 0, swipes = 0, backs = 0, waits = 0, adChanges = 0;
    long stuck = 0, restarts = 0, exceptions = 0, errors = 0;
    long maxRegister = 0, registerOver = 0;
    long listenersFirst = -1, listenersMin = -1, listenersMax = 0, listenersLast = 0;
    long listenerSamples = 0;
    double simSeconds = 0, wallSeconds = 0;
    std::map<std::string, long> screens;  // front screen after each step
    std::vector<std::string> stuckAt;
};

// Every ad line the monkey may switch to: fills, failures, ads that never load or never pay.
const std::vector<std::vector<std::string>> kAdLines = {
    {"admob", "interstitial", "load", "1"},
    {"admob", "interstitial", "load", "fail", "nofill"},
    {"admob", "interstitial", "load", "never"},
    {"admob", "interstitial", "show", "fail"},
    {"admob", "interstitial", "show", "ok"},
    {"admob", "rewarded", "load", "2"},
    {"admob", "rewarded", "load", "fail", "nofill"},
    {"admob", "rewarded", "load", "never"},
    {"admob", "rewarded", "show", "fail"},
    {"admob", "rewarded", "show", "ok"},
    {"admob", "rewarded", "paid", "3"},
    {"admob", "rewarded", "paid", "never"},
    {"admob", "banner", "load", "1"},
    {"admob", "banner", "load", "fail", "nofill"},
    {"pelora", "load", "0.5"},
    {"pelora", "load", "fail", "nofill"},
    {"pelora", "load", "never"},
    {"pelora", "length", "4"},
    {"pelora", "show", "fail", "broken"},
    {"pelora", "show", "ok"},
    {"pelora", "banner", "ok"},
    {"pelora", "banner", "fail", "nofill"},
};

// Walks the tree depth first, parents before children. An inactive object ends the walk for its
// whole subtree, and one object can land in both lists.
void Collect(Engine::GameObject& o, std::vector<Engine::GameObject*>& selectables,
             std::vector<Engine::GameObject*>& snaps) {
    if (!o.ActiveInHierarchy()) return;
    if (o.GetComponent<Engine::UI::Selectable>()) selectables.push_back(&o);
    if (o.GetComponent<Engine::UI::ScrollSnap>()) snaps.push_back(&o);
    for (Engine::GameObject* child : o.Children()) Collect(*child, selectables, snaps);
}

// Drives one app at a time. Run starts it and then alternates Step, which does one random thing,
// with Check, which judges the result and may replace a stuck app with a new one. Everything that
// must survive such a restart (random state, figures, fonts, window) is a member here, while
// pointers to game objects are collected afresh and never kept between steps.
class Monkey {
public:
    Monkey(const Settings& s, const Vantor::Host::Options& o)
        : settings(s), options(o), rng(s.seed) {
        // The handler holds this, so the destructor has to remove it. It counts every exception
        // but prints only the first five, so that a repeating one cannot flood the terminal.
        capture = Engine::Log::AddCapture([this](Engine::LogLevel level, std::string_view text) {
            if (level == Engine::LogLevel::Exception) {
                ++figures.exceptions;
                if (figures.exceptions <= 5) std::cout << "exception: " << text << "\n";
            } else if (level == Engine::LogLevel::Error) {
                ++figures.errors;
            }
        });
    }
    // The capture goes last, so that what the app logs while it shuts down is still counted. The
    // drawing side goes before the host.
    ~Monkey() {
        DrawOff();
        host.reset();
        Engine::Log::RemoveCapture(capture);
    }

    // Call before Run: Start, Frame and Print look at the window member to tell a windowed run
    // from a headless one.
    bool OpenWindow() {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
        window.reset(SDL_CreateWindow("Vantor Add-ons (monkey)", SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, options.ScreenWidth(),
                                      options.ScreenHeight(), SDL_WINDOW_SHOWN));
        if (!window) return false;
        sdlRenderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
        return sdlRenderer != nullptr;
    }

    // Used for the first start and again after a stuck screen. The window and its SDL renderer are
    // kept; the host and the drawing object are made anew.
    bool Start() {
        std::optional<Vantor::Host::WindowPixels> pixels;
        if (window) {
            // The host is given the window's size in pixels, which on a high-density display can
            // differ from the size the window was created with. Headless, the optional stays
            // empty.
            pixels.emplace();
            SDL_GetWindowSizeInPixels(window.get(), &pixels->width, &pixels->height);
        }
        host = std::make_unique<AppHost>(options, fonts, pixels);
        if (!host->Start()) {
            std::cout << "monkey: the app cannot start: " << host->Error() << "\n";
            return false;
        }
        if (window) draw = std::make_unique<Engine::Render::Renderer>(sdlRenderer.get(), fonts);
        return true;
    }

    bool Run() {
        wallStart = std::chrono::steady_clock::now();
        if (!Start()) return false;
        double limit = settings.hours * 3600;
        long nextReport = 1;
        // The limit is simulated time, looked at only between steps, so a run can overshoot by one
        // step and its check.
        while (Elapsed() < limit) {
            Step();
            ++figures.steps;
            // A stuck screen does not end the run; Check returns false only when the app cannot be
            // started again.
            if (!Check()) return false;
            if (Elapsed() >= nextReport * 3600.0) {
                std::cout << "... " << nextReport << " simulated hour(s), " << figures.steps
                          << " steps" << std::endl;
                ++nextReport;
            }
        }
        figures.simSeconds = Elapsed();
        figures.wallSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        return true;
    }

    void Print() const {
        std::printf("monkey soak: seed %llu, %.2f simulated hours in %.0f s%s\n",
                    (unsigned long long)settings.seed, figures.simSeconds / 3600,
                    figures.wallSeconds, window ? " (window)" : "");
        std::printf("steps %ld: taps %ld, swipes %ld, back keys %ld, waits %ld, ad changes %ld\n",
                    figures.steps, figures.taps, figures.swipes, figures.backs, figures.waits,
                    figures.adChanges);
        // The zero is literal text: a crash would have ended the process before this line.
        std::printf("crashes 0  stuck screens %ld  restarts after stuck %ld\n", figures.stuck,
                    figures.restarts);
        std::printf("page register: max %ld (bound %ld), steps over the bound %ld\n",
                    figures.maxRegister, settings.maxRegister, figures.registerOver);
        std::printf(
            "live listeners on the main menu alone: first %ld, min %ld, max %ld, last %ld "
            "(%ld samples)\n",
            figures.listenersFirst, figures.listenersMin, figures.listenersMax,
            figures.listenersLast, figures.listenerSamples);
        std::printf("log: %ld exceptions, %ld errors\n", figures.exceptions, figures.errors);
        std::printf("front screen after a step:");
        for (const auto& [name, n] : figures.screens) std::printf(" %s %ld", name.c_str(), n);
        std::printf("\n");
        for (const std::string& s : figures.stuckAt) std::printf("stuck: %s\n", s.c_str());
    }

    // Compares only the first and the last sample, so a peak in between does not count. With a
    // first count of 100, a last count of 116 passes and 117 fails.
    bool Leaking() const {
        // Growth of the count at the same resting screen: a little slack for lazily made parts.
        return figures.listenerSamples > 0 && figures.listenersLast > figures.listenersFirst + 16;
    }
    // Logged exceptions and errors are printed but do not fail the run.
    bool Failed() const { return figures.stuck > 0 || figures.registerOver > 0 || Leaking(); }

private:
    // Needs a live host. Adding the time of earlier starts keeps the soak's clock from falling
    // back after a restart.
    double Elapsed() const { return before + host->Runtime().TimeExact(); }

    // Built for each use and not stored, because a restart replaces the host that it refers to.
    RunnerContext Context() { return {host->Runtime(), host->Services()}; }

    // Goes through the runner's "ad" command, looked up by name. If none is registered nothing
    // happens, though Step still counts an ad change.
    void Ad(const std::vector<std::string>& line) {
        if (const RunnerCommand* ad = RunnerHooks::FindCommand("ad")) {
            RunnerContext context = Context();
            ad->execute(context, line);
        }
    }

    // One turn of the app. With a window, SDL's events are read and dropped so that the queue does
    // not fill and real input cannot disturb the run; layout then comes before drawing, so the
    // picture shows this frame's positions.
    void Frame() {
        host->RunFrame();
        if (!window) return;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        host->UpdateLayout();
        SDL_SetRenderDrawColor(sdlRenderer.get(), 0, 0, 0, 255);
        SDL_RenderClear(sdlRenderer.get());
        draw->Draw(host->Runtime().GetScene());
        SDL_RenderPresent(sdlRenderer.get());
    }

    void RunFor(double seconds) {
        Engine::Runtime& runtime = host->Runtime();
        double end = runtime.TimeExact() + seconds;
        // Stops after a million frames if the clock does not advance. At 1/60 s a frame, the
        // longest wait of 65 s needs about 3900, so the guard does not cut normal waits short.
        int guard = 0;
        while (runtime.TimeExact() < end && ++guard < 1000000) Frame();
    }

    std::vector<Engine::GameObject*> Tappable(std::vector<Engine::GameObject*>* snaps = nullptr) {
        // Layout is brought up to date first, so that the tap test below judges current positions.
        host->UpdateLayout();
        std::vector<Engine::GameObject*> selectables, found;
        std::vector<Engine::GameObject*> snapList;
        for (Engine::GameObject* root : host->Runtime().GetScene().Roots())
            Collect(*root, selectables, snapList);
        // An empty refusal means that the object can be tapped. Snaps are handed back without this
        // test.
        for (Engine::GameObject* o : selectables)
            if (Vantor::Host::RunnerInput::TapRefusal(*host, o).empty()) found.push_back(o);
        // The optional output spares Step a second walk over the scene.
        if (snaps) *snaps = snapList;
        return found;
    }

    // One roll picks the action. With something to tap and to swipe, the odds are 55% tap, 8%
    // swipe, 12% back key, 5% ad change and 20% wait. An empty list lets the roll fall through: at
    // 0.3 with nothing to tap it becomes a swipe, or a back key when there is no snap either.
    // Changing the number or order of random draws changes what a given seed replays.
    void Step() {
        std::uniform_real_distribution<double> unit(0, 1);
        double roll = unit(rng);
        std::vector<Engine::GameObject*> snaps;
        std::vector<Engine::GameObject*> targets = Tappable(&snaps);
        if (roll < 0.55 && !targets.empty()) {
            Engine::GameObject* target = targets[rng() % targets.size()];
            Vantor::Host::RunnerInput::Tap(*host, *target);
            // A frame follows each tap, swipe and key, so that the app has run at least once with
            // it before Check looks.
            Frame();
            ++figures.taps;
        } else if (roll < 0.63 && !snaps.empty()) {
            Engine::GameObject* snap = snaps[rng() % snaps.size()];
            Vantor::Host::RunnerInput::Swipe(*host, snap, int(rng() % 8));
            Frame();
            ++figures.swipes;
        } else if (roll < 0.75) {
            host->Runtime().GetInput().QueueKeyDown(Engine::Key::Escape);
            Frame();
            ++figures.backs;
        } else if (roll < 0.80) {
            Ad(kAdLines[rng() % kAdLines.size()]);
            ++figures.adChanges;
        } else {
            // Mostly short pauses, now and then a long one (an ad played to its end, a user away).
            double seconds = unit(rng) < 0.9 ? 0.1 + unit(rng) * 3 : 5 + unit(rng) * 60;
            // Nine waits in ten last 0.1 to 3.1 s and the tenth 5 to 65 s, about 5 s on average.
            // That makes waiting the main source of simulated time.
            RunFor(seconds);
            ++figures.waits;
        }
    }

    std::string ScreensText() { return DumpKey("screens").dump(); }

    // A dump key as the runner prints it: its parts merged in order, later ones winning.
    nlohmann::json DumpKey(const char* name) {
        // The result stays null when no part is registered under this name, and the callers test
        // for that.
        RunnerContext context = Context();
        nlohmann::json value;
        for (const RunnerHooks::DumpKey& key : RunnerHooks::DumpKeys()) {
            if (key.key != name) continue;
            for (const DumpKeyFunction& part : key.parts) {
                nlohmann::json got = part(context);
                // Only two objects are merged. In any other case the newer value replaces the
                // older, as it does for the first part, which meets a null.
                if (value.is_object() && got.is_object())
                    value.update(got);
                else
                    value = std::move(got);
            }
        }
        return value;
    }

    // Runs after every step. The patience loop moves the app on, so the register, screen and
    // listener figures below describe the state after any waiting or restart.
    bool Check() {
        // Stuck: nothing to tap now, and nothing within the patience (loading, an ad that
        // closes itself, a popup's animation all end well before it).
        if (Tappable().empty()) {
            double waited = 0;
            // At most 120 rounds of 0.25 s. Looking again after each round ends the wait soon
            // after something becomes tappable.
            while (waited < kPatience && Tappable().empty()) {
                RunFor(0.25);
                waited += 0.25;
            }
            // Asked once more because the loop ends either way: on a target found or on patience
            // used up.
            if (Tappable().empty()) {
                ++figures.stuck;
                // Every stuck screen is counted, but only the first ten are described.
                if (figures.stuckAt.size() < 10)
                    figures.stuckAt.push_back("step " + std::to_string(figures.steps) + " at " +
                                              std::to_string(Elapsed()) + " s: " + ScreensText());
                // Start again, as a user would, to go on soaking.
                before = Elapsed();
                // The order matters: Elapsed has just been read from the old host's clock, so the
                // host can go now; process-wide state is reset once nothing of the old app uses
                // it, and only then does Start build the next one.
                host.reset();
                Engine::ProcessStatics::ResetAll();
                ++figures.restarts;
                if (!Start()) return false;
            }
        }
        nlohmann::json reg = DumpKey("register");
        // A missing or non-numeric register counts as 0 and so never goes over the bound.
        long registerSize = reg.is_number() ? reg.get<long>() : 0;
        figures.maxRegister = std::max(figures.maxRegister, registerSize);
        // Counts steps and not incidents: a register that stays too large for ten steps adds ten.
        if (registerSize > settings.maxRegister) ++figures.registerOver;
        nlohmann::json screens = DumpKey("screens");
        // The last entry of the list is taken as the front screen.
        std::string front =
            screens.is_array() && !screens.empty() ? screens.back().get<std::string>() : "none";
        ++figures.screens[front];
        nlohmann::json ad = DumpKey("ad");
        // Samples are comparable only in the same resting state: the main menu as the sole screen
        // and no ad reported. With any other screen open, its own listeners would look like
        // growth.
        if (screens == nlohmann::json::array({"MainMenu"}) && ad.is_null()) {
            long live = Engine::LiveListenerCount();
            if (figures.listenersFirst < 0) figures.listenersFirst = live;
            figures.listenersMin =
                figures.listenersMin < 0 ? live : std::min(figures.listenersMin, live);
            figures.listenersMax = std::max(figures.listenersMax, live);
            figures.listenersLast = live;
            ++figures.listenerSamples;
        }
        return true;
    }

    // Takes things down in order of use: the drawing object before the SDL renderer it draws with,
    // that before its window, and SDL last. The flag is read before the window is reset, since
    // afterwards it could no longer tell whether SDL was in use.
    void DrawOff() {
        draw.reset();
        bool opened = window != nullptr;
        sdlRenderer.reset();
        window.reset();
        if (opened) SDL_Quit();
    }

    Settings settings;
    Vantor::Host::Options options;
    std::mt19937_64 rng;
    // Declared before host and draw, which are both built with it, so it is destroyed after them.
    Engine::Render::FontLibrary fonts;
    std::unique_ptr<AppHost> host;
    Engine::Render::WindowHandle window;
    Engine::Render::RendererHandle sdlRenderer;
    std::unique_ptr<Engine::Render::Renderer> draw;
    Figures figures;
    double before = 0;  // simulated seconds of earlier starts
    std::chrono::steady_clock::time_point wallStart;
    int capture = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves i past it, so that the loop does not read the value as
        // an option. An option at the end of the line without its value exits with 2.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "monkey: " << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--hours")
            settings.hours = std::stod(value());
        else if (a == "--seed")
            settings.seed = std::stoull(value());
        else if (a == "--max-register")
            settings.maxRegister = std::stol(value());
        else if (a == "--assets")
            settings.assets = value();
        else if (a == "--window")
            settings.window = true;
        else {
            std::cerr << "usage: monkey_soak [--hours H] [--seed S] [--max-register N] "
                         "[--window] [--assets DIR]\n";
            return 2;
        }
    }
    // A private home: no real download folder, game, browser or file handler is reached.
    char pattern[] = "/tmp/vantor-monkey-XXXXXX";
    // mkdtemp replaces the X's in place, which is why the pattern is a writable array and not a
    // string literal.
    fs::path work = mkdtemp(pattern);
    for (const char* dir : {"data", "downloads", "home/bin", "xdg"})
        fs::create_directories(work / dir);
    // Set before the options are parsed and the app starts, so that whatever looks up these
    // folders finds the private ones.
    setenv("HOME", (work / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (work / "xdg" / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (work / "xdg" / "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (work / "xdg" / "cache").c_str(), 1);
    setenv("XDG_STATE_HOME", (work / "xdg" / "state").c_str(), 1);
    setenv("XDG_DATA_DIRS", (work / "xdg").c_str(), 1);
    // PATH holds just one newly made, empty folder, so a program looked up by name is not found.
    setenv("PATH", (work / "home" / "bin").c_str(), 1);

    std::vector<std::string> args = {
        "--data-dir", (work / "data").string(), "--downloads", (work / "downloads").string(),
        "--assets",   settings.assets,          "--log",       (work / "app.log").string()};
    if (!settings.window) args.insert(args.begin(), "--headless");
    auto parsed = Vantor::Host::ParseOptions(args);
    if (!parsed.error.empty()) {
        std::cerr << "monkey: " << parsed.error << "\n";
        return 2;
    }
    // The app logs to standard error as well; keep that in the work folder, the figures on the
    // terminal.
    std::fflush(stderr);
    // Keeps a copy of the real standard error for the end of main. Standard output is left alone,
    // so progress and figures still reach the terminal.
    int terminal = dup(2);
    if (std::FILE* log = std::fopen((work / "stderr.log").c_str(), "w")) dup2(fileno(log), 2);
    // Ad and DumpKey find their entries by name among the registered hooks, so this has to come
    // before the first step.
    RegisterAllRunnerHooks();
    int status = 0;
    {
        // The inner scope ends the app before standard error is put back and the work folder
        // removed, so its last log lines go to the log and its files still exist while it closes.
        Monkey monkey(settings, parsed.options);
        if (settings.window && !monkey.OpenWindow()) {
            std::cout << "monkey: cannot open a window: " << SDL_GetError() << "\n";
            status = 1;
        } else if (!monkey.Run()) {
            status = 1;
        } else {
            monkey.Print();
            // 0 means that the checks held and 1 that one failed or the run could not go on; bad
            // arguments have already returned 2.
            status = monkey.Failed() ? 1 : 0;
        }
    }
    std::fflush(stderr);
    dup2(terminal, 2);
    std::error_code ec;
    // With an error code the call does not throw, so a folder that cannot be removed leaves the
    // exit status as it is.
    fs::remove_all(work, ec);
    return status;
}
