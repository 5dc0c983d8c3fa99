#pragma once
// The game's list of resource packs turned on for every world
// (minecraftpe/global_resource_packs.json), in the installer's terms. The edits are those of
// every pack list (PackListFile.h): other entries, unknown fields and the byte-order mark kept,
// a damaged file never rewritten, the previous file kept as NAME.bak.
#include <filesystem>
#include <string>
#include <vector>

#include "game/PackListFile.h"

namespace Game {

using GlobalPackEntry = PackListEntry;

struct GlobalListChange {
    bool ok = true;        // false: the file is damaged or could not be written (see error)
    bool changed = false;  // the file was (or, composed, would be) written
    std::string error;
};

// Adds the packs, or brings an entry's version up to date; creates the file when missing.
GlobalListChange AddToGlobalPackList(const std::filesystem::path& file,
                                     const std::vector<GlobalPackEntry>& packs);
// What AddToGlobalPackList would write, without writing it.
GlobalListChange ComposeGlobalPackListAdd(const std::filesystem::path& file,
                                          const std::vector<GlobalPackEntry>& packs,
                                          PackListComposed& composed);
// Drops every entry whose pack_id is one of `uuids`.
GlobalListChange RemoveFromGlobalPackList(const std::filesystem::path& file,
                                          const std::vector<std::string>& uuids);

}  // namespace Game
