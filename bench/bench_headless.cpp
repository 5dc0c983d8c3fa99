// Simulated time headless: an idle scene should run far faster than real time (target: one
// simulated hour in under 0.72 s, i.e. 5,000x). Each iteration runs one simulated minute.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/Runtime.h"
#include "main/AppHost.h"
#include "main/Options.h"
#include "render/FontLibrary.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFramesPerMinute = 60 * 60;

void RunIdle(benchmark::State& state, const std::string& scene) {
    if (!fs::exists(scene)) {
        state.SkipWithError(("no scene " + scene).c_str());
        return;
    }
    fs::path data = fs::temp_directory_path() / "vantor-bench-headless";
    fs::remove_all(data);
    auto parsed = Vantor::Host::ParseOptions({"--headless", "--data-dir", data.string(),
                                              "--downloads", (data / "dl").string(), "--assets",
                                              VANTOR_ASSETS, "--scene", scene});
    Engine::Render::FontLibrary fonts;
    Vantor::Host::AppHost host(parsed.options, fonts);
    if (!host.Start()) {
        state.SkipWithError(host.Error().c_str());
        return;
    }
    for (int i = 0; i < 600; ++i) host.RunFrame();  // past start-up work
    for (auto _ : state)
        for (int i = 0; i < kFramesPerMinute; ++i) host.RunFrame();
    // Simulated seconds per real second.
    state.counters["speedup"] =
        benchmark::Counter(60.0 * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["hour_s"] =
        benchmark::Counter(double(state.iterations()) / 60.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_IdleGallery(benchmark::State& state) {
    RunIdle(state, std::string(VANTOR_ASSETS) + "/scene/gallery.json");
}
BENCHMARK(BM_IdleGallery)->Unit(benchmark::kMillisecond);

void BM_IdleAppScene(benchmark::State& state) {
    RunIdle(state, std::string(VANTOR_ASSETS) + "/scene/main.json");
}
BENCHMARK(BM_IdleAppScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
