// The mod list's search box at 100,000 distinct entries, the whole path on the main thread: a
// keystroke queued as the window queues typed text, the frame that takes it (the search, the
// list's rows made anew) and the layout pass. "dragon forest 9" is typed a letter at a time and
// then cleared (which shows the whole list again); the figures are per keystroke.
//   build/ci/bench/bench_mod_list
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "StoredCatalogue.h"
#include "catalogue/Minisign.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TextInput.h"
#include "main/AppHost.h"
#include "main/Options.h"
#include "render/FontLibrary.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/screens/mod_list/ModListItems.h"

namespace fs = std::filesystem;

namespace {
Vantor::UI::Items::ModListItems* Items(Engine::Runtime& runtime) {
    for (Engine::GameObject* r : runtime.GetScene().Roots())
        if (auto* items = r->GetComponentInChildren<Vantor::UI::Items::ModListItems>(true)) return items;
    return nullptr;
}
}  // namespace

static void BM_SearchBoxKeystroke(benchmark::State& state) {
    const int count = int(state.range(0));
    fs::path data = fs::temp_directory_path() / ("vantor-bench-modlist-" + std::to_string(getpid()));
    fs::remove_all(data);
    Bench::MakeStoredCatalogue(data / "catalogue", count, "http://127.0.0.1:9/entry.json");
    // Nothing answers on port 9: the app keeps the stored copy, as offline.
    auto parsed = Vantor::Host::ParseOptions({"--headless", "--data-dir", data.string(), "--downloads",
                                              (data / "dl").string(), "--assets", VANTOR_ASSETS,
                                              "--catalogue", "http://127.0.0.1:9/entry.json"});
    Engine::Render::FontLibrary fonts;
    auto host = std::make_unique<Vantor::Host::AppHost>(parsed.options, fonts);
    if (!host->Start()) {
        state.SkipWithError(host->Error().c_str());
        return;
    }
    auto* windows = host->Runtime().GetContainer().TryResolve<Vantor::WindowsManager>();
    if (windows) windows->Show("ModList");
    auto* items = Items(host->Runtime());
    // The stored copy is read on a worker; wait for it to join the list.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (items && items->ModIds().size() < size_t(count) && std::chrono::steady_clock::now() < until) {
        host->RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Engine::GameObject* box = host->Runtime().GetScene().FindByName("Search");
    auto* field = box ? box->GetComponent<Engine::UI::TextField>() : nullptr;
    if (!items || items->ModIds().size() < size_t(count) || !field) {
        state.SkipWithError("the list did not get the catalogue, or has no search box");
        return;
    }
    for (int i = 0; i < 30; ++i) host->RunFrame();
    host->UpdateLayout();
    auto& input = Engine::UI::TextInput::Current();
    input.Begin(field);
    const std::string typed = "dragon forest 9";
    double worstMs = 0, totalMs = 0, firstMs = 0, clearMs = 0, firstTotalMs = 0;
    size_t found = 0;
    int64_t keystrokes = 0;
    double lastMs = 0;
    auto key = [&](auto queue) {
        auto start = std::chrono::steady_clock::now();
        queue();
        host->RunFrame();
        host->UpdateLayout();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        worstMs = std::max(worstMs, ms);
        totalMs += ms;
        lastMs = ms;
        ++keystrokes;
    };
    for (auto _ : state) {
        for (size_t n = 0; n < typed.size(); ++n) {
            key([&] { input.QueueText(std::string(1, typed[n])); });
            if (n == 0) {
                firstMs = std::max(firstMs, lastMs);
                firstTotalMs += lastMs;
            }
        }
        found = items->ModIds().size();
        key([&] { input.QueueEscape(); });  // the whole list again
        clearMs = std::max(clearMs, lastMs);
    }
    // A tap on another order: the whole list sorted again (once per tap, not per keystroke).
    auto sortStart = std::chrono::steady_clock::now();
    items->SetSort(Vantor::UI::Items::ModSort::Name);
    host->RunFrame();
    host->UpdateLayout();
    state.counters["name_sort_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sortStart).count();
    state.counters["found"] = double(found);
    // Milliseconds of one keystroke: on average, the slowest, the first letter (which looks at
    // every title) on average and at its slowest, and the slowest clear (every entry back).
    state.counters["key_ms"] = totalMs / double(std::max<int64_t>(1, keystrokes));
    state.counters["worst_ms"] = worstMs;
    state.counters["first_ms"] = firstTotalMs / double(std::max<int64_t>(1, int64_t(state.iterations())));
    state.counters["first_worst_ms"] = firstMs;
    state.counters["clear_ms"] = clearMs;
    host.reset();
    fs::remove_all(data);
}
BENCHMARK(BM_SearchBoxKeystroke)->Arg(8)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
