// The remote catalogue at 8 and 100,000 distinct entries (every entry its own id, titles and
// descriptions in six languages, archive, hash and picture): the stored copy read (its compact
// copy, as a start reads it), checked and merged into the list's model (what stands between a start and the full list; the first frame
// never waits for it), the model's memory per entry, and one keystroke of the list's search.
//   build/default/bench/bench_remote_catalogue
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "StoredCatalogue.h"
#include "catalogue/CatalogueFetcher.h"
#include "catalogue/CatalogueSearch.h"
#include "catalogue/ModDescriptionsSO.h"
#include "platform/desktop/CurlHttp.h"

namespace fs = std::filesystem;
using namespace Vantor::Catalogue;

namespace {
long RssKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Stored {
    fs::path dir;
    explicit Stored(int count) : dir(fs::temp_directory_path() / ("vantor-bench-" + std::to_string(getpid()) + "-" + std::to_string(count))) {
        Bench::MakeStoredCatalogue(dir, count, "https://cdn.example.org/entry.json");
    }
    ~Stored() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

ModDescriptionsSO LoadList(Platform::IHttp& http, const fs::path& dir) {
    FetchSettings settings;
    settings.entryUrl = "https://cdn.example.org/entry.json";
    settings.cacheDir = dir.string();
    CatalogueFetcher fetcher(http, settings);
    auto stored = fetcher.LoadStored(nullptr);
    ModDescriptionsSO so = ModDescriptionsSO::Load(std::string(VANTOR_ASSETS) + "/catalogue.json",
                                                   std::string(VANTOR_ASSETS) + "/addons");
    so.MergeRemote(std::make_shared<const RemoteIndex>(std::move(*stored)), fetcher.IndexPath());
    return so;
}
}  // namespace

static void BM_StoredCatalogueToList(benchmark::State& state) {
    int count = int(state.range(0));
    Stored stored(count);
    Platform::Desktop::CurlHttp http;
    // The first read parses the index and leaves the compact copy a start reads; measured: that.
    LoadList(http, stored.dir);
    long before = RssKiB();
    {
        ModDescriptionsSO kept = LoadList(http, stored.dir);
        state.counters["bytesPerEntry"] = double(RssKiB() - before) * 1024 / count;
        state.counters["modelBytesPerEntry"] = double(kept.remote->MemoryBytes() +
                                                      kept.data.capacity() * sizeof(ModDescription)) / count;
    }
    for (auto _ : state) {
        ModDescriptionsSO so = LoadList(http, stored.dir);
        benchmark::DoNotOptimize(so.Count());
    }
}
BENCHMARK(BM_StoredCatalogueToList)->Arg(8)->Arg(100000)->Unit(benchmark::kMillisecond);

// "dragon forest 9" typed a letter at a time into the search of a 100,000-entry list: the time
// of one keystroke, averaged over the fifteen.
static void BM_SearchKeystroke(benchmark::State& state) {
    int count = int(state.range(0));
    Stored stored(count);
    Platform::Desktop::CurlHttp http;
    ModDescriptionsSO so = LoadList(http, stored.dir);
    int english = LanguageIndex("en");
    auto title = [&](int id) -> std::string_view {
        const auto* e = so.Remote(id);
        return e ? so.remote->Title(*e, english) : std::string_view();
    };
    std::vector<int> ids(so.Count());
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = int(i);
    const std::string typed = "dragon forest 9";
    size_t found = 0;
    for (auto _ : state) {
        CatalogueSearch search;
        search.SetBase(ids);
        for (size_t n = 1; n <= typed.size(); ++n) found = search.Filter(typed.substr(0, n), title).size();
    }
    state.counters["found"] = double(found);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(typed.size()));
}
BENCHMARK(BM_SearchKeystroke)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
