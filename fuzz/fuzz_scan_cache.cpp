// The game index's cache file, which sits in the user's cache folder where anything may damage
// it. The input is framed with a valid header and checksum, so the fuzzer reaches the entries;
// whatever parses must write back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "game/ScanCacheData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::SilenceLog();
    std::string_view body(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path folder = "/games/com.mojang";
    std::string bytes = Game::ScanCacheFrame(folder, body);
    Game::ScanCache cache;
    if (!Game::ParseScanCache(bytes, folder, cache, nullptr)) return 0;
    if (Game::ScanCacheBytes(folder, cache) != bytes) __builtin_trap();
    return 0;
}
