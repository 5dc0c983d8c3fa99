/*
 * Writes a made-up catalogue into a folder as an index file and a state file. Each entry's values
 * are computed from its number, so the same count gives the same index. The index text is built in
 * memory, and the hashes in the state file are taken from that same text, so they match the stored
 * bytes.
 */
#pragma once
// A stored remote catalogue of distinct entries (own titles in six languages, files, pictures
// and packs), as a fetch leaves it in the data folder, for the benches that start from one.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "catalogue/Minisign.h"

namespace Bench {

// Multiplying by an odd constant modulo 2^64 maps distinct inputs to distinct 16-digit strings.
// Four copies give 64 characters, the length of a SHA-256 in hex, though no content is hashed.
inline std::string Hex64(uint64_t k) {
    char buf[17];
    snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(k * 0x9E3779B97F4A7C15ull));
    return std::string(buf) + buf + buf + buf;
}

// `entryUrl` is where the catalogue says it came from (a refresh asks there).
inline void MakeStoredCatalogue(const std::filesystem::path& dir, int count, const std::string& entryUrl) {
    static const char* words[] = {"Castle", "Forest", "Glow",  "Ancient", "Sky",    "Pastel",  "Fox",   "Cozy",
                                  "Ruins",  "Autumn", "River", "Dragon",  "Frost",  "Desert",  "Crystal", "Tower"};
    std::filesystem::create_directories(dir);
    std::string index = "{\"format\":1,\"version\":1,\"entries\":[";
    const char* languages[] = {"en", "es", "pt-BR", "ru", "de", "fr"};
    for (int k = 0; k < count; ++k) {
        // Word pairs repeat after 256 entries, so the trailing number keeps names distinct: k = 35
        // gives words[3], words[2] and "Ancient Glow 35".
        std::string name = std::string(words[k % 16]) + " " + words[(k / 16) % 16] + " " + std::to_string(k);
        nlohmann::json e = {
            {"id", "addon-" + std::to_string(k)},
            {"categories", {std::string("cat") + std::to_string(k % 12)}},
            {"gameVersions", {"1.20", "1.21"}},
            {"archive", {{"url", "addons/" + std::to_string(k) + "_Addon_" + std::to_string(k) + ".mcpack"},
                         {"size", 20000 + k}, {"sha256", Hex64(uint64_t(k) + 1)}}},
            {"packs", {{{"uuid", Hex64(uint64_t(k) + 7).substr(0, 36)}, {"version", {1, 0, k % 9}}, {"kind", "resources"}}}},
            {"pictures", {{{"url", "pictures/" + std::to_string(k) + ".png"}, {"size", 3000 + k}, {"sha256", Hex64(uint64_t(k) + 3)}}}},
            {"added", 1700000000 + k},
            {"updated", 1700000000 + 2 * k}};
        for (const char* l : languages) {
            e["title"][l] = name + " (" + l + ")";
            e["description"][l] = "The " + name + " add-on, in " + l + ": blocks, mobs and places of its own.\n\n" +
                                  "Works with game versions 1.20 and 1.21; turn on its packs in the world settings.";
        }
        // Serialising entry by entry keeps just one JSON tree in memory, however large the count.
        index += (k ? "," : "") + e.dump();
    }
    index += "]}";
    // Binary mode keeps the bytes equal to the text hashed below; the temporary stream closes at
    // the end of the statement.
    std::ofstream(dir / "index.json", std::ios::binary) << index;
    using Vantor::Catalogue::Sha256Hex;
    nlohmann::json state = {{"url", entryUrl}, {"etag", "\"x\""}, {"lastModified", ""}, {"version", 1},
                            {"indexSha256", Sha256Hex(index)}, {"storedSha256", Sha256Hex(index)}};
    std::ofstream(dir / "state.json") << state.dump();
}

}  // namespace Bench
