// The game index over a large game folder (bench/make_game_folder.py 2000 200 DIR): a first
// scan, a rescan with the cache, a start with the cache the last run saved, and what a reader
// on the main thread pays per row.
// Run: bench_game DIR/games/com.mojang
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

#include "game/GameIndex.h"

namespace {
std::filesystem::path gameFolder;

void FirstScan(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Game::ScanGameFolder(gameFolder));
}
BENCHMARK(FirstScan)->Unit(benchmark::kMillisecond);

void Rescan(benchmark::State& state) {
    Game::ScanCache cache;
    Game::ScanGameFolder(gameFolder, &cache);
    for (auto _ : state) benchmark::DoNotOptimize(Game::ScanGameFolder(gameFolder, &cache));
}
BENCHMARK(Rescan)->Unit(benchmark::kMillisecond);

// The cache file a run leaves behind, for the benches of the next start.
std::filesystem::path SavedCache() {
    auto file = std::filesystem::temp_directory_path() / "bench_game_cache.bin";
    Game::ScanCache cache;
    Game::ScanGameFolder(gameFolder, &cache);
    Game::SaveScanCache(file, gameFolder, cache);
    return file;
}

// A start with the cache kept by the last run: load it, stat what it was read from.
void StartWithSavedCache(benchmark::State& state) {
    auto file = SavedCache();
    for (auto _ : state) {
        Game::ScanCache loaded;
        Game::LoadScanCache(file, gameFolder, loaded);
        benchmark::DoNotOptimize(Game::ScanGameFolder(gameFolder, &loaded));
        if (loaded.read != 0) state.SkipWithError("the saved cache was not used");
    }
    std::filesystem::remove(file);
}
BENCHMARK(StartWithSavedCache)->Unit(benchmark::kMillisecond);

void LoadSavedCache(benchmark::State& state) {
    auto file = SavedCache();
    for (auto _ : state) {
        Game::ScanCache loaded;
        benchmark::DoNotOptimize(Game::LoadScanCache(file, gameFolder, loaded));
    }
    state.counters["bytes"] = double(std::filesystem::file_size(file));
    std::filesystem::remove(file);
}
BENCHMARK(LoadSavedCache)->Unit(benchmark::kMillisecond);

// A row's mark: take the snapshot, look two packs up.
void RowLookup(benchmark::State& state) {
    Game::GameIndex index;
    index.Follow(gameFolder);
    auto s = index.WaitNewer(0, std::chrono::seconds(30));
    std::string last = s->packs.back().uuid;
    for (auto _ : state) {
        auto snapshot = index.Snapshot();
        benchmark::DoNotOptimize(snapshot->Find(last));
        benchmark::DoNotOptimize(snapshot->Find("00000000-0000-0000-0000-000000000000"));
    }
}
BENCHMARK(RowLookup)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc < 2) {
        std::cerr << "usage: bench_game GAME_FOLDER (from bench/make_game_folder.py)\n";
        return 2;
    }
    gameFolder = argv[1];
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
