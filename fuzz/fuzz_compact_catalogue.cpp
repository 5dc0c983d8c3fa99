// The remote catalogue's compact copy, which sits in the user's cache folder where anything may
// damage it. The input is framed with a true header and hash, so the fuzzer reaches the entries
// and the texts they point at; whatever loads must read every entry's texts without a fault.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "catalogue/RemoteIndex.h"

using Vantor::Catalogue::Languages;
using Vantor::Catalogue::RemoteIndex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::SilenceLog();
    if (size < 2) return 0;
    // The first bytes choose how many entries and how long the categories are.
    uint64_t entries = data[0] % 8, categories = data[1];
    std::string_view body(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::string sha(64, 'a');
    static const std::string file = (Fuzz::Scratch() / "compact.bin").string();
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << RemoteIndex::CompactFrame(body, entries, categories, sha);
    auto index = RemoteIndex::LoadCompact(file, sha, nullptr);
    if (!index) return 0;
    size_t total = 0;
    for (const auto& e : index->entries) {
        for (int l = 0; l < int(Languages.size()); ++l) total += index->Title(e, l).size();
        total += index->Mirrors(e).size() + index->Packs(e).size();
        total += index->Get(e.id).size() + index->Get(e.fileName).size() + index->Get(e.archiveUrl).size();
    }
    for (const auto& c : index->categories) total += c.size();
    if (total == SIZE_MAX) __builtin_trap();  // keeps the reads
    return 0;
}
