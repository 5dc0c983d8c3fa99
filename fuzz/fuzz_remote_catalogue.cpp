// The remote catalogue's files as a server could send them: the entry file, the index, a diff
// applied to an index, key and signature files, and the addresses an index names. The first
// byte picks the reader; a diff input is "INDEX\n--\nDIFF".
#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "catalogue/Minisign.h"
#include "catalogue/RemoteIndex.h"

using namespace Vantor::Catalogue;

namespace {
void CheckIndex(const RemoteIndex& index) {
    for (const auto& e : index.entries) {
        for (int language = -1; language < int(Languages.size()); ++language) (void)index.Title(e, language);
        (void)index.Mirrors(e);
        (void)index.Packs(e);
        (void)index.Get(e.id);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        Fuzz::SilenceLog();
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    Limits limits;
    limits.maxIndexBytes = 1 << 20;
    limits.maxEntries = 10'000;
    std::string error;
    switch (data[0] % 5) {
        case 0:
            if (auto entry = ParseEntryFile(text, limits, &error))
                for (const auto& d : entry->diffs) (void)entry->DiffFrom(d.from);
            break;
        case 1: {
            simdjson::padded_string padded(text);
            if (auto index = RemoteIndex::Parse(std::string_view(padded.data(), padded.size()), limits, &error))
                CheckIndex(*index);
            break;
        }
        case 2: {
            size_t cut = text.find("\n--\n");
            if (cut == std::string_view::npos) break;
            simdjson::padded_string index(text.substr(0, cut)), diff(text.substr(cut + 4));
            auto merged = ApplyDiff(std::string_view(index.data(), index.size()),
                                    std::string_view(diff.data(), diff.size()), 1, limits, &error);
            if (merged) {
                simdjson::padded_string again(*merged);
                // What a diff makes must read back as an index.
                if (!RemoteIndex::Parse(std::string_view(again.data(), again.size()), limits, &error))
                    __builtin_trap();
            }
            break;
        }
        case 3: {
            size_t cut = text.find("\n--\n");
            auto key = ParsePublicKey(text.substr(0, cut == std::string_view::npos ? text.size() : cut));
            (void)ParseSecretKey(text);
            if (key && cut != std::string_view::npos) (void)Verify("message", text.substr(cut + 4), {*key}, &error);
            break;
        }
        case 4: {
            std::string ref(text);
            (void)CheckUrl(ref, false);
            (void)CheckUrl(ref, true);
            std::string resolved = ResolveUrl("https://example.net/cat/entry.json", ref);
            // A relative reference never climbs out of the entry file's folder.
            bool absolute = ref.rfind("http", 0) == 0;
            bool climbs = resolved.find("/../") != std::string::npos ||
                          (resolved.size() >= 3 && resolved.compare(resolved.size() - 3, 3, "/..") == 0);
            if (!absolute && climbs) __builtin_trap();
            break;
        }
    }
    return 0;
}
