// Opening the in-your-game page on a game folder of 2,000 packs and 200 worlds
// (make_game_folder.py): the main thread's time from the tap until the page shows its rows, in
// the app's headless host. Each open follows a fresh reading of the folder, so the page's data is
// made from a new index snapshot every time (the dearest case). Target: one frame (16 ms).
#include <benchmark/benchmark.h>
#include <time.h>

#include <filesystem>

#include "BenchSupport.h"
#include "engine/Container.h"
#include "engine/Runtime.h"
#include "main/AppHost.h"
#include "main/HostServices.h"
#include "main/Options.h"
#include "main/headless/HeadlessContentOpener.h"
#include "platform/Services.h"
#include "render/FontLibrary.h"
#include "ui/navigation/BaseScreenController.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/screens/in_your_game/InYourGameScreenController.h"

namespace fs = std::filesystem;

namespace {

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void BM_OpenInYourGame(benchmark::State& state) {
    fs::path root = fs::temp_directory_path() / "vantor-bench-in-your-game";
    fs::remove_all(root);
    fs::path script = fs::path(VANTOR_ASSETS).parent_path() / "bench" / "make_game_folder.py";
    Bench::Run({"python3", script.string(), "2000", "200", (root / "game").string()});
    fs::path game = root / "game" / "games" / "com.mojang";
    if (!fs::exists(game / "resource_packs")) {
        state.SkipWithError("no game folder was made");
        return;
    }
    auto parsed = Vantor::Host::ParseOptions(
        {"--headless", "--data-dir", (root / "data").string(), "--downloads", (root / "dl").string(),
         "--assets", VANTOR_ASSETS, "--game-data", game.string()});
    Engine::Render::FontLibrary fonts;
    Vantor::Host::AppHost host(parsed.options, fonts);
    if (!host.Start()) {
        state.SkipWithError(host.Error().c_str());
        return;
    }
    for (int i = 0; i < 600; ++i) host.RunFrame();  // past the start and the consent page
    auto* opener = Vantor::Host::FindHeadlessContentOpener(host.Services());
    auto* windows = host.Runtime().GetContainer().TryResolve<Vantor::WindowsManager>();
    if (!opener || !windows) {
        state.SkipWithError("no content opener or window manager");
        return;
    }
    using Vantor::UI::InYourGameScreen::InYourGameScreenController;
    double worst = 0;
    size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        opener->WaitForIndex();  // a new snapshot: the page's data is made again
        state.ResumeTiming();
        double cpu = ThreadCpuMs();
        auto* page = windows->Show("InYourGameScreen");
        host.RunFrame();  // the frame that lays out and makes the rows in view
        double took = ThreadCpuMs() - cpu;
        state.PauseTiming();
        worst = std::max(worst, took);
        if (auto* p = dynamic_cast<InYourGameScreenController*>(page))
            rows = static_cast<size_t>(p->RowCount());
        if (page) page->GoBack();
        for (int i = 0; i < 30; ++i) host.RunFrame();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["worst_ms"] = worst;
    if (rows < 2000) state.SkipWithError("the page did not show the game's packs");
}
BENCHMARK(BM_OpenInYourGame)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
