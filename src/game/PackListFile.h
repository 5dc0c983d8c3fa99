#pragma once
// The game's pack list files: minecraftpe/global_resource_packs.json and each world's
// world_behavior_packs.json / world_resource_packs.json. Each is a JSON array of
// {"pack_id": UUID, "version": [..]}, often with a leading byte-order mark and other tools'
// entries.
//
// Promises:
// - Other entries, their order, unknown fields and the byte-order mark are kept as they are.
// - A file that is not a JSON array (damaged) is never rewritten: the edit reports it.
// - A change replaces the file atomically and durably, and only when something changed; the
//   file as it was before is kept beside it as NAME.bak.
// Not locked here: callers hold the game folder's lock (GameLock.h) around read-edit-write.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "game/PackArchive.h"

namespace Game {

struct PackListEntry {
    std::string uuid;  // lower case
    PackVersion version{};
};

struct PackListRead {
    enum class Status { Read, Missing, Damaged };
    Status status = Status::Missing;
    std::vector<PackListEntry> entries;  // the well-formed entries, in file order
    std::string error;                   // for Damaged: what is wrong
    bool Ok() const { return status != Status::Damaged; }
    // Whether an entry names `lowerUuid`.
    bool Lists(const std::string& lowerUuid) const;
};

struct PackListEdit {
    enum class Status { Unchanged, Changed, Damaged, Failed };
    Status status = Status::Unchanged;
    std::string error;
    bool Ok() const { return status == Status::Unchanged || status == Status::Changed; }
    bool Changed() const { return status == Status::Changed; }
};

PackListRead ReadPackList(const std::filesystem::path& file);
// Parses a list file's text (for the reader above and its fuzz target).
PackListRead ParsePackList(std::string_view text);

// Appends the packs not listed yet and brings a listed pack's version up to date; creates the
// file (and its folder) when missing.
PackListEdit AddToPackList(const std::filesystem::path& file,
                           const std::vector<PackListEntry>& packs);
// What AddToPackList would write, for a writer that puts the list in place itself (the
// installer, within its transaction; it keeps the backup too).
struct PackListComposed {
    std::string text;  // the new list, when the edit changes it
};
PackListEdit ComposeAddToPackList(const std::filesystem::path& file,
                                  const std::vector<PackListEntry>& packs, PackListComposed& out);
// Drops every entry whose pack_id is one of `uuids` (any letter case). A missing file is
// unchanged.
PackListEdit RemoveFromPackList(const std::filesystem::path& file,
                                const std::vector<std::string>& uuids);
// Moves the entry of `uuid` `places` places towards the start (`towardsStart`) or the end, past
// entries of ours or another tool's, in one write; no further than either end. Unchanged at
// that end or when not listed.
PackListEdit MoveInPackList(const std::filesystem::path& file, const std::string& uuid,
                            bool towardsStart, size_t places = 1);

// The backup file kept beside `file`.
std::filesystem::path PackListBackup(const std::filesystem::path& file);

std::string LowerUuid(std::string uuid);

}  // namespace Game
