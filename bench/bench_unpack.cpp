// Unpacking a large add-on into a game folder (the automatic install's direct path: read with
// libzip, written, fsynced and swapped into place) against `unzip` unpacking the same archive
// followed by `sync -f`, in one run. Prints the best times and their ratio at the end (target:
// at most 0.45x on 4 or more cores; the inflate runs on up to 4 threads, each with its own
// reader).
//
//   bench_unpack                       the benchmarks on a ~200 MB archive made here
//   bench_unpack --make FILE           only write the archive
//   bench_unpack --install FILE DIR    install FILE into the game folder DIR once
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "game/PackInstaller.h"

namespace fs = std::filesystem;

namespace {
constexpr int fileCount = 100;
constexpr size_t fileBytes = 2u << 20;  // 100 x 2 MB: ~200 MB unpacked

fs::path root;
fs::path archive;
double bestInstall = 1e9, bestUnzip = 1e9;

// Texture-like bytes: noisy but compressible, as pictures in a pack are before PNG.
std::string FileData(uint64_t seed) {
    std::string data(fileBytes, '\0');
    uint64_t x = 88172645463325252ull ^ (seed * 0x9E3779B97F4A7C15ull);
    for (size_t i = 0; i < data.size(); ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        data[i] = char('a' + (x & 0x0F));
    }
    return data;
}

bool MakeArchive(const fs::path& path) {
    fs::create_directories(path.parent_path());
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return false;
    std::string manifest =
        R"({"format_version": 2, "header": {"name": "Big", "uuid": "12345678-1234-4234-8234-123456789abc",
        "version": [1, 0, 0], "min_engine_version": [1, 20, 0]}, "modules": [{"type": "resources",
        "uuid": "12345678-1234-4234-8234-123456789abd", "version": [1, 0, 0]}]})";
    std::vector<std::string> keep;
    keep.reserve(fileCount + 1);
    keep.push_back(manifest);
    zip_file_add(z, "manifest.json",
                 zip_source_buffer(z, keep.back().data(), keep.back().size(), 0), 0);
    for (int i = 0; i < fileCount; ++i) {
        keep.push_back(FileData(uint64_t(i)));
        std::string name = "textures/big/t" + std::to_string(i) + ".bin";
        zip_file_add(z, name.c_str(),
                     zip_source_buffer(z, keep.back().data(), keep.back().size(), 0), 0);
    }
    return zip_close(z) == 0;
}

using Bench::Run;
using Bench::Seconds;

void BM_InstallArchive(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(root / "game");
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        auto result = Game::InstallPackArchive(archive, root / "game");
        double took = Seconds(start);
        if (!result.Ok()) state.SkipWithError(result.message.c_str());
        state.SetIterationTime(took);
        bestInstall = std::min(bestInstall, took);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fileCount * fileBytes));
}

void BM_Unzip(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(root / "unzip");
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        Run({"unzip", "-q", "-o", archive.string(), "-d", (root / "unzip").string()});
        // Our install flushes what it wrote; so does the yardstick.
        Run({"sync", "-f", (root / "unzip").string()});
        double took = Seconds(start);
        state.SetIterationTime(took);
        bestUnzip = std::min(bestUnzip, took);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fileCount * fileBytes));
}

BENCHMARK(BM_InstallArchive)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unzip)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--make") == 0) return MakeArchive(argv[2]) ? 0 : 1;
    if (argc == 4 && std::strcmp(argv[1], "--install") == 0) {
        auto result = Game::InstallPackArchive(argv[2], argv[3]);
        if (!result.Ok()) std::fprintf(stderr, "%s\n", result.message.c_str());
        return result.Ok() ? 0 : 1;
    }
    root = fs::temp_directory_path() / ("vantor-bench-unpack-" + std::to_string(getpid()));
    archive = root / "1_Big_Pack.mcpack";
    if (!MakeArchive(archive)) {
        std::fprintf(stderr, "cannot write %s\n", archive.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    double mb = double(fileCount * fileBytes) / (1 << 20);
    std::printf(
        "\nunpack of a %.0f MB add-on (%.0f MB archive) into a game folder, best of 5: "
        "%.1f ms; unzip + sync -f: %.1f ms\n",
        mb, double(fs::file_size(archive)) / (1 << 20), bestInstall * 1e3, bestUnzip * 1e3);
    std::printf("install time relative to unzip + sync -f: %.2fx (target <= 0.45x on 4+ cores)\n",
                bestInstall / bestUnzip);
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
