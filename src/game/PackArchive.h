#pragma once
// What an add-on archive holds, read and checked without writing into the game folder: its
// packs (a manifest.json at the root, or one in each folder of the root), worlds (a level.dat
// there instead) and world templates (a manifest with a world_template module), each pack's
// header uuid, version, name and kind, and the entries that belong to each. An .mcaddon may also
// hold whole .mcpack/.zip/.mcworld/.mctemplate archives at its root or one folder down; those
// are read the same way, one level deep.
//
// The whole archive is refused, with a message and a reason, when any entry (nested ones too)
// has an absolute name, a ".." part, an empty part or control characters, lies more than
// `maxDepth` folders deep or has a name longer than `maxPathBytes`, is a symlink, a device or
// another special file, is encrypted or compressed in a way we cannot read; when all of them
// together are more than `maxEntries` entries or more than `maxBytes`; when a manifest is
// damaged or has a module type we cannot place; when a folder of the root holds files but no
// manifest; and when two packs share a uuid. ReadPackArchive has no side effects in the game
// folder, so a fuzz target can call it directly.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/ZipReader.h"

namespace Game {

enum class PackKind { Resources, Behavior, Skins, WorldTemplate };

// The game folder's subfolder for a kind: "resource_packs", "behavior_packs", "skin_packs",
// "world_templates".
const char* PackKindFolder(PackKind kind);
// "resource", "behavior", "skin", "template".
const char* PackKindName(PackKind kind);
// The kind as a catalogue names it, by the manifest's module type: "resources", "data",
// "skins", "world_template"; and back (anything else is a resource pack).
const char* PackKindModuleType(PackKind kind);
PackKind PackKindOfModuleType(std::string_view type);

using PackVersion = std::array<int, 3>;
std::string VersionText(const PackVersion& version);  // "1.2.0"

struct PackLimits {
    uint64_t maxEntries = 10000;
    uint64_t maxBytes = 1ull << 30;
    int maxDepth = 64;          // folders above an entry
    size_t maxPathBytes = 1024;  // an entry's whole name
};

// Why an add-on did not go in. Only `Failed` may pass when tried again as it is.
enum class Refusal {
    None,
    NotAddon,        // not a zip, or nothing in it the game takes, or unsafe entries
    NoManifest,      // a folder of it has no manifest.json
    NeedsNewerGame,  // it asks for a newer game than the one found
    Compression,     // an entry is compressed in a way we cannot read
    TooLarge,        // too deep, too long a name, too many entries or bytes
    DiskFull,
    ReadOnly,
    Failed,  // anything else going wrong while writing
};
bool MayPassOnRetry(Refusal refusal);
// The refusal for a write that failed with `err`.
Refusal RefusalForErrno(int err);

struct ArchivePack {
    std::string uuid;  // lower case
    PackVersion version{};
    std::string name;  // the manifest header's name, as written
    PackKind kind = PackKind::Resources;
    std::optional<PackVersion> minEngine;  // header min_engine_version
    size_t source = 0;            // which reader of the archive holds it
    std::string from;             // the nested archive's name, "" when in the file itself
    std::string folder;           // its folder in that archive ("" for a pack at the root)
    std::vector<size_t> entries;  // indexes into that reader's entries (files and folders)
};

struct ArchiveWorld {
    std::string name;  // levelname.txt, or the archive's name without extension
    size_t source = 0;
    std::string from;
    std::string folder;
    std::vector<size_t> entries;
};

struct PackArchive {
    std::vector<std::unique_ptr<ZipReader>> readers;  // [0] the file, then nested archives
    std::vector<ArchivePack> packs;                   // resource, behaviour, skin, template
    std::vector<ArchiveWorld> worlds;
    Refusal refusal = Refusal::None;                   // set when ReadPackArchive fails
    uint64_t totalBytes = 0;                           // declared, every entry unpacked

    ZipReader& Reader(size_t source) const { return *readers.at(source); }
    // One entry's whole bytes by name in an item's folder ("" when it is missing or too big).
    std::string ReadItemFile(size_t source, const std::string& folder, const std::string& name,
                             uint64_t limit) const;
};

struct PackManifest {
    std::string uuid;
    PackVersion version{};
    std::string name;
    PackKind kind = PackKind::Resources;
    std::optional<PackVersion> minEngine;
};

// Parses a manifest.json (format 1, 2 or 3); false with `error` when it is damaged or its
// modules cannot be placed.
bool ParsePackManifest(std::string_view text, PackManifest& out, std::string* error);

// Reads and checks an archive (see above). False with `error` and `out.refusal` when refused.
bool ReadPackArchive(const std::filesystem::path& archive, PackArchive& out, std::string* error,
                     const PackLimits& limits = {});

// True for an entry name that stays inside the folder it is unpacked into.
bool IsSafeEntryName(std::string_view name);

}  // namespace Game
