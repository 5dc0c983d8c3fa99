// Installing a large add-on: the bridge's cache copy plus the plugin's save into the download
// folder, side by side with `cp` doing the same copies, and the memory the install needs.
// The install flushes each copy to disk (file and folder) before it counts as done, so each cp
// run is followed by `sync -f` (the file system holding the copy, its folder entry included):
// like is compared with like. Prints the figures at the end: speed relative to cp + sync -f
// (target >= 80%) and the peak-memory growth during installs (target < 64 MB).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "engine/Runtime.h"
#include "installer/MinecraftPlugin.h"
#include "main/HostServices.h"
#include "platform/Services.h"

namespace fs = std::filesystem;

namespace {
constexpr uint64_t fileBytes = 200ull << 20;
const std::string packName = "1_Big_Pack.mcpack";
const std::string saveName = "Big_Pack .mcpack";

fs::path root;
double bestInstall = 1e9, bestCp = 1e9, bestCpTwice = 1e9;
long rssBeforeKb = 0, rssAfterKb = 0;

long MaxRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void MakeBigFile(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::vector<uint64_t> block((1 << 20) / sizeof(uint64_t));
    uint64_t x = 88172645463325252ull;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    for (uint64_t written = 0; written < fileBytes; written += 1 << 20) {
        for (auto& v : block) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            v = x;
        }
        std::fwrite(block.data(), 1, 1 << 20, out);
    }
    std::fclose(out);
}

using Bench::Run;
using Bench::Seconds;

// cp, then everything of the copy's file system flushed to disk (the copy and its folder
// entry), as the install does with its copies.
void CpAndSync(const std::string& from, const std::string& to) {
    Run({"cp", from, to});
    Run({"sync", "-f", to});
}

void CleanDownloads() {
    std::error_code ec;
    fs::remove_all(root / "downloads", ec);
    fs::create_directories(root / "downloads");
}

void BM_InstallManually(benchmark::State& state) {
    Platform::Services services;
    // Wall time: the plugin's answer timeout must not run out while a big copy is still going.
    auto runtime = std::make_unique<Engine::Runtime>(std::make_unique<Engine::MeasuredClock>());
    Vantor::Host::MakeHostServices(services,
                                   {(root / "data").string(), (root / "assets").string(),
                                    (root / "downloads").string(), (root / "log.txt").string(), ""},
                                   false);
    services.BindAll(runtime->GetContainer());
    runtime->Start();
    MinecraftPlugin* bridge = MinecraftPlugin::Instance(runtime->GetScene());
    int answers = 0;
    bridge->SetCallbacks([&] { ++answers; }, [&](std::string) { ++answers; });
    rssBeforeKb = MaxRssKb();
    for (auto _ : state) {
        state.PauseTiming();
        CleanDownloads();
        int expected = answers + 1;
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        bridge->AddModFromAppManually(packName, saveName);
        while (answers < expected) {
            runtime->RunFrame();
            std::this_thread::yield();
        }
        double took = Seconds(start);
        state.SetIterationTime(took);
        bestInstall = std::min(bestInstall, took);
    }
    rssAfterKb = MaxRssKb();
    if (services.records.saved.empty()) state.SkipWithError("the plugin saved nothing");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(2 * fileBytes));
    runtime->Shutdown();
    services.javaBridge.reset();
    runtime.reset();
}

void BM_CpOnce(benchmark::State& state) {
    std::string from = (root / "assets/addons" / packName).string();
    std::string to = (root / "cp-once.bin").string();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(to);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        CpAndSync(from, to);
        double took = Seconds(start);
        state.SetIterationTime(took);
        bestCp = std::min(bestCp, took);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fileBytes));
}

// The same work as an install: packaged file -> cache, cache -> download folder.
void BM_CpTwice(benchmark::State& state) {
    std::string from = (root / "assets/addons" / packName).string();
    std::string cache = (root / "cp-cache.bin").string();
    std::string saved = (root / "cp-saved.bin").string();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(cache);
        fs::remove(saved);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        CpAndSync(from, cache);
        CpAndSync(cache, saved);
        double took = Seconds(start);
        state.SetIterationTime(took);
        bestCpTwice = std::min(bestCpTwice, took);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(2 * fileBytes));
}

BENCHMARK(BM_InstallManually)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CpOnce)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CpTwice)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    root = fs::temp_directory_path() / ("vantor-bench-install-" + std::to_string(getpid()));
    MakeBigFile(root / "assets/addons" / packName);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    double mb = double(fileBytes) / (1 << 20);
    std::printf(
        "\ninstall of a %.0f MB add-on (cache copy + save), best of 5: %.1f ms "
        "(%.0f MB/s of copying)\n",
        mb, bestInstall * 1e3, 2 * mb / bestInstall);
    std::printf(
        "cp + sync -f of the same file: once %.1f ms (%.0f MB/s), twice (the install's two "
        "copies) %.1f ms\n",
        bestCp * 1e3, mb / bestCp, bestCpTwice * 1e3);
    std::printf(
        "install speed relative to cp + sync -f doing the same copies: %.0f%% (target >= 80%% of "
        "cp + sync -f)\n",
        100 * bestCpTwice / bestInstall);
    std::printf("peak memory growth during installs: %.1f MB (target < 64 MB)\n",
                double(rssAfterKb - rssBeforeKb) / 1024);
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
