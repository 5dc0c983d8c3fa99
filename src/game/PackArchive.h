#pragma once
// What an add-on archive holds, read and checked without writing anything: its packs (one
// manifest.json at the root, or one in each folder of the root, as an .mcaddon has), each
// pack's header uuid, version, name and kind, and the entries that belong to it.
//
// The whole archive is refused, with a message saying why, when any entry has an absolute
// name, a ".." part, an empty part or control characters, is a symlink, a device or another
// special file, or is encrypted; when it has more than `maxEntries` entries or unpacks to more
// than `maxBytes`; when a manifest is damaged (not JSON, no uuid, no version) or has a module
// type we cannot place; and when two packs share a uuid. ReadPackArchive is the one entry point
// that takes a file path: it has no side effects, so a fuzz target can call it directly.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/ZipReader.h"

namespace Game {

enum class PackKind { Resources, Behavior, Skins };

// The game folder's subfolder for a kind: "resource_packs", "behavior_packs", "skin_packs".
const char* PackKindFolder(PackKind kind);

using PackVersion = std::array<int, 3>;
std::string VersionText(const PackVersion& version);  // "1.2.0"

struct PackLimits {
    uint64_t maxEntries = 10000;
    uint64_t maxBytes = 1ull << 30;
};

struct ArchivePack {
    std::string uuid;  // lower case
    PackVersion version{};
    std::string name;  // the manifest header's name, as written
    PackKind kind = PackKind::Resources;
    std::string folder;           // its folder in the archive ("" for a pack at the root)
    std::vector<size_t> entries;  // indexes into the reader's entries (files and folders)
};

struct PackArchive {
    std::unique_ptr<ZipReader> reader;
    std::vector<ArchivePack> packs;
};

struct PackManifest {
    std::string uuid;
    PackVersion version{};
    std::string name;
    PackKind kind = PackKind::Resources;
};

// Parses a manifest.json; false with `error` when it is damaged or its modules cannot be placed.
bool ParsePackManifest(std::string_view text, PackManifest& out, std::string* error);

// Reads and checks an archive (see above). False with `error` when it is refused.
bool ReadPackArchive(const std::filesystem::path& archive, PackArchive& out, std::string* error,
                     const PackLimits& limits = {});

// True for an entry name that stays inside the folder it is unpacked into.
bool IsSafeEntryName(std::string_view name);

}  // namespace Game
