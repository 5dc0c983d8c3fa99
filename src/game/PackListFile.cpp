/*
 * Reads and edits a JSON array of packs, in which an entry is an object with a pack_id and a
 * three-number version. Readers get a parsed copy of the recognised entries, while edits work on
 * the JSON tree itself, so entries and keys they don't know survive a rewrite. The edits that
 * write go through EditList, which loads the file, runs a callback on the array and saves only if
 * the callback reports a change. A file that can't be read or parsed stops an edit before anything
 * is written. Uuids are compared in lower case throughout.
 */
#include "game/PackListFile.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include <nlohmann/json.hpp>

#include "game/DurableFile.h"
#include "game/GameFile.h"

namespace fs = std::filesystem;
using ordered_json = nlohmann::ordered_json;

namespace Game {

// Expects a lower-case argument: the parsed entries were lowered by EntryUuid, so an upper-case
// uuid would not match.
bool PackListRead::Lists(const std::string& lowerUuid) const {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const PackListEntry& e) { return e.uuid == lowerUuid; });
}

namespace {
constexpr std::string_view bom = "\xEF\xBB\xBF";

// What Load found, with enough kept to write the file back in the same form. A missing file leaves
// the defaults: exists is false and the list is an empty array.
struct ListFile {
    bool exists = false;
    bool withBom = false;
    std::string original;  // the bytes as read, for the backup
    // The ordered type keeps the keys of each object in file order, so a rewrite doesn't shuffle
    // entries that were not edited.
    ordered_json list = ordered_json::array();
};

// Also true for empty text. The characters are taken as unsigned because isspace is undefined for
// negative values, which bytes above 127 can be as plain char.
bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

// Far above any real list (a few hundred bytes a pack).
constexpr uint64_t maxListBytes = 16u << 20;

// False with `error` when the file exists but is not a list we may rewrite. Read as any file of
// the game folder is: a link, a pipe or a huge file is refused, not followed or waited on.
bool Load(const fs::path& file, ListFile& out, std::string& error) {
    switch (ReadGameFile(file, out.original, maxListBytes, &error)) {
        case GameFileRead::Missing:
            return true;
        case GameFileRead::Ok:
            break;
        default:
            error += "; it was left as it is";
            return false;
    }
    out.exists = true;
    std::string_view text = out.original;
    if (text.substr(0, bom.size()) == bom) {
        out.withBom = true;
        text.remove_prefix(bom.size());
    }
    if (IsBlank(text)) return true;  // an empty file is an empty list
    // The last argument turns exceptions off, so bad JSON comes back as a discarded value, which
    // the next check catches.
    out.list = ordered_json::parse(text.begin(), text.end(), nullptr, false);
    if (out.list.is_discarded() || !out.list.is_array()) {
        error = file.string() + " is damaged (not a JSON list); it was left as it is";
        return false;
    }
    return true;
}

std::string Text(const ListFile& data) {
    return (data.withBom ? std::string(bom) : std::string()) + data.list.dump(2) + "\n";
}

// The backup takes the bytes as they were read and is written first; if that fails, the list
// itself is not touched. A file that did not exist has nothing to back up.
bool Save(const fs::path& file, const ListFile& data, std::string& error) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (data.exists &&
        !WriteFileAtomic(PackListBackup(file), data.original, false, &error))
        return false;
    return WriteFileAtomic(file, Text(data), true, &error);
}

// Returns an empty string for an entry that is no object or has no string pack_id. ParsePackList
// skips such entries, but AddEntries and MoveInPackList leave them in the array.
std::string EntryUuid(const ordered_json& entry) {
    if (!entry.is_object()) return "";
    auto id = entry.find("pack_id");
    return id != entry.end() && id->is_string() ? LowerUuid(id->get<std::string>()) : "";
}

// Accepts only an array of exactly three integers: [1, 2, 3] passes, while [1, 2] and "1.2.3"
// return false.
bool EntryVersion(const ordered_json& entry, PackVersion& out) {
    auto v = entry.find("version");
    if (v == entry.end() || !v->is_array() || v->size() != 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        if (!(*v)[i].is_number_integer()) return false;
        out[i] = (*v)[i].get<int>();
    }
    return true;
}

// The callback returns whether it changed the array. With createMissing, a missing file is edited
// as an empty list and then created; without it, the call ends there with the default result.
template <typename Edit>
PackListEdit EditList(const fs::path& file, bool createMissing, Edit edit) {
    PackListEdit result;
    ListFile data;
    std::error_code ec;
    if (!createMissing && !fs::exists(file, ec)) return result;
    if (!Load(file, data, result.error)) {
        result.status = PackListEdit::Status::Damaged;
        return result;
    }
    // Stopping here when nothing changed also keeps the backup: a repeated edit would otherwise
    // replace it with a copy of the current list.
    if (!edit(data.list)) return result;
    result.status = Save(file, data, result.error) ? PackListEdit::Status::Changed
                                                   : PackListEdit::Status::Failed;
    return result;
}
}  // namespace

std::string LowerUuid(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

fs::path PackListBackup(const fs::path& file) {
    return fs::path(file).concat(".bak");
}

PackListRead ParsePackList(std::string_view text) {
    PackListRead result;
    result.status = PackListRead::Status::Read;
    if (text.substr(0, bom.size()) == bom) text.remove_prefix(bom.size());
    if (IsBlank(text)) return result;
    ordered_json list = ordered_json::parse(text.begin(), text.end(), nullptr, false);
    if (list.is_discarded() || !list.is_array()) {
        result.status = PackListRead::Status::Damaged;
        result.error = "not a JSON list";
        return result;
    }
    for (const auto& entry : list) {
        PackListEntry e;
        e.uuid = EntryUuid(entry);
        if (e.uuid.empty()) continue;
        // The result is ignored on purpose of keeping the entry: a pack with an unusable version
        // is still listed.
        EntryVersion(entry, e.version);
        result.entries.push_back(std::move(e));
    }
    return result;
}

PackListRead ReadPackList(const fs::path& file) {
    std::string text, error;
    switch (ReadGameFile(file, text, maxListBytes, &error)) {
        case GameFileRead::Missing:
            return {};
        case GameFileRead::Ok:
            break;
        default: {
            PackListRead unreadable;
            unreadable.status = PackListRead::Status::Damaged;
            unreadable.error = error;
            return unreadable;
        }
    }
    PackListRead result = ParsePackList(text);
    if (!result.Ok()) result.error = file.string() + " is damaged (" + result.error + ")";
    return result;
}

namespace {
// Updates the first entry with the same uuid in place, so its position holds, and appends unknown
// packs at the end. If `packs` names a uuid twice, the second finds the entry the first one left,
// and the last version wins.
bool AddEntries(ordered_json& list, const std::vector<PackListEntry>& packs) {
    bool changed = false;
    for (const auto& pack : packs) {
        std::string uuid = LowerUuid(pack.uuid);
        ordered_json version = ordered_json::array({pack.version[0], pack.version[1], pack.version[2]});
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const ordered_json& e) { return EntryUuid(e) == uuid; });
        if (it == list.end()) {
            list.push_back({{"pack_id", uuid}, {"version", version}});
            changed = true;
        } else if ((*it)["version"] != version) {
            (*it)["version"] = version;
            changed = true;
        }
    }
    return changed;
}
}  // namespace

PackListEdit AddToPackList(const fs::path& file, const std::vector<PackListEntry>& packs) {
    return EditList(file, true, [&](ordered_json& list) { return AddEntries(list, packs); });
}

// Does the same edit as AddToPackList but hands back the full file text instead of writing it, and
// makes no backup. `out` is filled only when the status is Changed; otherwise it stays reset.
PackListEdit ComposeAddToPackList(const fs::path& file, const std::vector<PackListEntry>& packs,
                                  PackListComposed& out) {
    PackListEdit result;
    ListFile data;
    out = {};
    if (!Load(file, data, result.error)) {
        result.status = PackListEdit::Status::Damaged;
        return result;
    }
    if (!AddEntries(data.list, packs)) return result;
    result.status = PackListEdit::Status::Changed;
    out.text = Text(data);
    return result;
}

// Drops every entry whose uuid is given, duplicates included, and keeps the order of the rest.
PackListEdit RemoveFromPackList(const fs::path& file, const std::vector<std::string>& uuids) {
    std::vector<std::string> lower;
    for (const auto& u : uuids) lower.push_back(LowerUuid(u));
    return EditList(file, false, [&](ordered_json& list) {
        ordered_json kept = ordered_json::array();
        for (auto& entry : list) {
            if (std::find(lower.begin(), lower.end(), EntryUuid(entry)) == lower.end())
                kept.push_back(std::move(entry));
        }
        // Must be taken before the next line, which replaces the list whose size is compared.
        bool changed = kept.size() != list.size();
        list = std::move(kept);
        return changed;
    });
}

// Places count all elements of the array, including those ParsePackList skips, so they can differ
// from positions in PackListRead. Only the first entry with the uuid moves.
PackListEdit MoveInPackList(const fs::path& file, const std::string& uuid, bool towardsStart,
                            size_t places) {
    std::string lower = LowerUuid(uuid);
    return EditList(file, false, [&](ordered_json& list) {
        size_t n = list.size();
        for (size_t i = 0; i < n; ++i) {
            if (EntryUuid(list[i]) != lower) continue;
            // Clamped to the ends of the list: from index 3, five places towards the start gives
            // 0, and in a list of five, three places the other way gives 4.
            size_t to = towardsStart ? i - std::min(i, places) : std::min(n - 1, i + places);
            if (to == i) return false;
            ordered_json moved = std::move(list[i]);
            list.erase(i);
            // `to` is the final index, and it needs no correction for the erase: moving B two
            // places on in A B C D E leaves A C D E, and inserting at 3 gives A C D B E. The
            // largest value, n - 1, is then the end of the shortened list.
            list.insert(list.begin() + std::ptrdiff_t(to), std::move(moved));
            return true;
        }
        return false;
    });
}

}  // namespace Game
