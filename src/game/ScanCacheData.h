#pragma once
// Inside the scan cache (GameIndex.h): for the scan and the cache file only.
//
// Each folder the scan lists keeps its own stamp and its subfolders' names, sorted, with one
// entry per name: what was read from that subfolder and the stamps of the files it came from.
// Entries hold no paths: those follow from the folder and the name.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/FileStamp.h"
#include "game/GameIndex.h"

namespace Game {


// The files an entry may be read from, relative to its folder.
enum class InputFile : uint8_t {
    Manifest,
    Texts,
    LevelName,
    WorldIcon,
    LevelDat,
    BehaviorList,
    ResourceList,
    GlobalList,  // of the folder minecraftpe
    Count
};
const char* InputFileName(InputFile file);

struct Input {
    InputFile file = InputFile::Manifest;
    FileStamp stamp;
};

// Room for as many files as an entry of its kind reads.
template <size_t N>
struct Inputs {
    static constexpr size_t capacity = N;
    std::array<Input, N> at{};
    uint8_t count = 0;
    // False when a file was written so close to the scan that a later write could leave the
    // same stamp: such an entry is read again next time.
    bool trusted = true;
};

struct CachedPack {
    Inputs<2> inputs;  // manifest, texts
    bool isPack = false;  // false: no manifest, or a damaged one (`error`)
    std::string uuid;
    PackVersion version{};
    std::string name;
    std::vector<PackListEntry> dependencies;
    std::string error;
};

struct CachedWorld {
    Inputs<5> inputs;  // name, icon, level.dat, both lists
    std::string name;
    bool icon = false;
    int64_t lastPlayed = 0;
    PackListRead behaviorPacks;
    PackListRead resourcePacks;
};

struct CachedTemplate {
    Inputs<4> inputs;  // manifest, texts, name, icon
    std::string name;
    bool icon = false;
};

template <class Entry>
struct CachedFolder {
    bool listed = false;  // false: never read (the scan lists it)
    FileStamp stamp;
    bool trusted = true;
    std::vector<std::string> names;  // sorted
    std::vector<Entry> entries;      // one per name
};

struct ScanCache::Data {
    std::array<CachedFolder<CachedPack>, 3> packs;  // resource, behaviour, skin packs
    CachedFolder<CachedWorld> worlds;
    CachedFolder<CachedTemplate> templates;
    bool hasGlobal = false;
    Inputs<1> globalInputs;
    PackListRead globalPacks;
};

// The cache file's bytes, and back (for the file functions in GameIndex.h and the fuzz target).
std::string ScanCacheBytes(const std::filesystem::path& folder, const ScanCache& cache);
bool ParseScanCache(std::string_view bytes, const std::filesystem::path& folder, ScanCache& cache,
                    std::string* why);
// `body` framed as a file of this version for `folder`, with its checksum.
std::string ScanCacheFrame(const std::filesystem::path& folder, std::string_view body);

}  // namespace Game
