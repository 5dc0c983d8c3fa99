#pragma once
// The game's list of resource packs turned on for every world
// (minecraftpe/global_resource_packs.json): a JSON array of {"pack_id": UUID, "version": [..]}.
// Other tools' entries, unknown fields and a leading byte-order mark are kept as they are; a
// file that is not a JSON array is never rewritten (the caller reports it). Writes replace the
// file atomically and durably, and only when something changed.
#include <filesystem>
#include <string>
#include <vector>

#include "game/PackArchive.h"

namespace Game {

struct GlobalPackEntry {
    std::string uuid;
    PackVersion version{};
};

struct GlobalListChange {
    bool ok = true;        // false: the file is damaged or could not be written (see error)
    bool changed = false;  // the file was written
    std::string error;
};

// Adds the packs, or brings an entry's version up to date; creates the file when missing.
GlobalListChange AddToGlobalPackList(const std::filesystem::path& file,
                                     const std::vector<GlobalPackEntry>& packs);
// What AddToGlobalPackList would write, without writing it (`changed` says whether it differs).
GlobalListChange ComposeGlobalPackListAdd(const std::filesystem::path& file,
                                          const std::vector<GlobalPackEntry>& packs,
                                          std::string& text);
// Drops every entry whose pack_id is one of `uuids`.
GlobalListChange RemoveFromGlobalPackList(const std::filesystem::path& file,
                                          const std::vector<std::string>& uuids);

}  // namespace Game
