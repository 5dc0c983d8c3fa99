/*
 * Joins two sources under one range of ids: entries from a JSON file take 0 to bundledCount - 1,
 * and entries of a remote index take the ids after them. Load and Parse both lead to Read, which
 * logs a bad entry but leaves it in the list, so an id remains its position. MergeRemote gives
 * each remote id hash a slot that later merges keep, even when the entry moves or is withdrawn.
 * Lookups turn an id into a slot and then into an entry of the current index, while descriptions
 * and texts for remote ids are made on demand and cached.
 */
#include "catalogue/ModDescriptionsSO.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <simdjson.h>

#include "engine/Log.h"

namespace {

const ModDescription& At(const std::vector<ModDescription>& list, int id, const char* what) {
    // The sign is tested before the cast, since a negative id would turn into a huge index.
    if (id < 0 || id >= static_cast<int>(list.size()))
        throw std::out_of_range(std::string(what) + ": no entry " + std::to_string(id) + " (of " +
                                std::to_string(list.size()) + ")");
    return list[static_cast<size_t>(id)];
}

// One entry as read, before it is judged.
struct Field {
    // Kept apart from `isString` because a missing title or picture is allowed, while one of the
    // wrong type is a problem.
    bool present = false;
    bool isString = false;
};
struct Entry {
    ModDescription md;
    bool isObject = false;
    Field fileName, title, picture;
    bool hasParagraphs = false, paragraphsIsList = false, paragraphNotString = false;

    // Empty means no problem. Each later test overwrites the earlier ones, so one reason is
    // reported: an entry with no fileName and a numeric title is logged for its title. Only
    // fileName is required.
    std::string Problem() const {
        if (!isObject) return "the entry is not an object";
        std::string problem;
        if (!fileName.present) problem = "no \"fileName\"";
        if (fileName.present && !fileName.isString) problem = "\"fileName\" is not a string";
        if (title.present && !title.isString) problem = "\"title\" is not a string";
        if (picture.present && !picture.isString) problem = "\"picture\" is not a string";
        if (hasParagraphs && !paragraphsIsList) problem = "\"paragraphs\" is not a list";
        if (hasParagraphs && paragraphNotString)
            problem = "\"paragraphs\" holds a value that is not a string";
        return problem;
    }
};

void SetText(Field& f, std::string& text, simdjson::dom::element value) {
    std::string_view s;
    f = {true, value.get_string().get(s) == simdjson::SUCCESS};
    // A value that isn't a string empties the text, so a repeated key cannot leave its earlier
    // value behind.
    text.assign(f.isString ? s : std::string_view());
}

// A repeated key counts as its last occurrence.
Entry ReadEntry(simdjson::dom::element value) {
    Entry e;
    simdjson::dom::object object;
    if (value.get_object().get(object) != simdjson::SUCCESS) return e;
    e.isObject = true;
    for (auto [key, field] : object) {
        if (key == "fileName") {
            SetText(e.fileName, e.md.fileName, field);
        } else if (key == "title") {
            SetText(e.title, e.md.title, field);
        } else if (key == "picture") {
            SetText(e.picture, e.md.picture, field);
        } else if (key == "paragraphs") {
            e.hasParagraphs = true;
            // Cleared for a repeated key, so that paragraphs or errors from its earlier occurrence
            // don't mix with this one.
            e.paragraphNotString = false;
            e.md.paragraphs.clear();
            simdjson::dom::array paragraphs;
            e.paragraphsIsList = field.get_array().get(paragraphs) == simdjson::SUCCESS;
            if (!e.paragraphsIsList) continue;
            for (simdjson::dom::element p : paragraphs) {
                std::string_view text;
                if (p.get_string().get(text) == simdjson::SUCCESS)
                    e.md.paragraphs.emplace_back(text);
                else
                    e.paragraphNotString = true;
            }
        }
    }
    return e;
}

// The add-on files present, read once: one folder listing instead of a look-up per entry.
std::unordered_set<std::string> FilesIn(const std::string& folder) {
    std::unordered_set<std::string> names;
    std::error_code ec;
    // The error-code forms keep a missing or unreadable folder from throwing. The set is then
    // empty and ReadList reports each otherwise valid entry as missing. Names are compared
    // exactly, including case, whatever the file system does.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec))
        if (std::error_code e; it->is_regular_file(e)) names.insert(it->path().filename().string());
    return names;
}

// `value`: the root's member `key`, if it has one.
std::vector<ModDescription> ReadList(std::optional<simdjson::dom::element> value, const char* key,
                                     const std::string& file, const std::string& addonsFolder,
                                     std::vector<bool>* offered) {
    std::vector<ModDescription> list;
    if (!value) return list;
    simdjson::dom::array entries;
    if (value->get_array().get(entries) != simdjson::SUCCESS) {
        Engine::Log::Error("Catalogue " + file + ": \"" + key + "\" is not a list");
        return list;
    }
    const std::unordered_set<std::string> present = FilesIn(addonsFolder);
    list.reserve(entries.size());
    size_t k = 0;
    for (simdjson::dom::element item : entries) {
        Entry entry = ReadEntry(item);
        std::string problem = entry.Problem();
        ModDescription& md = entry.md;
        if (problem.empty()) problem = ModDescriptionsSO::CheckFileName(md.fileName);
        if (problem.empty() && !present.count(md.fileName))
            problem = "the file is missing from " + addonsFolder;
        if (!problem.empty())
            Engine::Log::Error("Catalogue " + file + ": " + key + "[" + std::to_string(k) + "] \"" +
                               md.fileName + "\" is not offered: " + problem);
        // Pushed for bad entries too, so that `offered` stays in step with the list and both can
        // be indexed by id. Read passes null for the subMods, which have no such flags.
        if (offered) offered->push_back(problem.empty());
        list.push_back(std::move(md));
        ++k;
    }
    return list;
}

}  // namespace

const ModDescription& ModDescriptionsSO::GetByID(int id) const {
    // Ids outside both ranges fall through to At, which throws.
    if (id >= 0 && size_t(id) >= bundledCount && size_t(id) < Count()) return RemoteMod(id);
    return At(data, id, "ModDescriptionsSO::GetByID");
}

const ModDescription& ModDescriptionsSO::GetSubModByID(int id) const {
    return At(subMods, id, "ModDescriptionsSO::GetSubModByID");
}

std::string ModDescriptionsSO::CheckFileName(const std::string& name) {
    if (name.empty()) return "the file name is empty";
    // Any ".." is refused, so "1_a..b" fails as well as the bare parent folder name.
    if (name == "." || name == ".." || name.find("..") != std::string::npos)
        return "the file name contains \"..\"";
    for (char c : name) {
        if (c == '/' || c == '\\') return "the file name contains a path separator";
        if (static_cast<unsigned char>(c) < 0x20)
            return "the file name contains a control character";
    }
    // For "12_Castle.addon" the underscore is at 2 and the last dot at 9, which passes since at
    // least 4 is needed. "12_.addon" has its dot at 3 and fails for want of a name, and
    // "12_Castle." fails for want of an extension. A name that passes also meets what GetSaveName
    // needs in order not to throw.
    size_t underscore = name.find('_');
    size_t dot = name.rfind('.');
    if (underscore == std::string::npos || underscore == 0 || dot == std::string::npos ||
        dot < underscore + 2 || dot + 1 == name.size())
        return "the file name is not of the form prefix_name.ext";
    return {};
}

ModDescriptionsSO ModDescriptionsSO::Load(const std::string& file,
                                          const std::string& addonsFolder) {
    simdjson::padded_string text;
    if (simdjson::padded_string::load(file).get(text) != simdjson::SUCCESS) {
        Engine::Log::Error("Catalogue " + file + ": cannot be read");
        return {};
    }
    return Read(text, file, addonsFolder);
}

ModDescriptionsSO ModDescriptionsSO::Parse(const std::string& text, const std::string& file,
                                           const std::string& addonsFolder) {
    return Read(simdjson::padded_string(text), file, addonsFolder);
}

// simdjson reads a catalogue of thousands of entries at memory speed; only the two lists are
// kept from its document.
ModDescriptionsSO ModDescriptionsSO::Read(const simdjson::padded_string& text,
                                          const std::string& file,
                                          const std::string& addonsFolder) {
    ModDescriptionsSO so;
    std::string_view body(text.data(), text.size());
    // Only the front of the view moves, so the padding simdjson needs behind the text is still
    // there. That is why parse can be given false, which skips its own padded copy.
    if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);  // a byte-order mark
    // The elements found below point into this parser's document, so it must live until ReadList
    // has copied the strings out.
    simdjson::dom::parser parser;
    simdjson::dom::object root;
    if (parser.parse(body.data(), body.size(), false).get_object().get(root) != simdjson::SUCCESS) {
        Engine::Log::Error("Catalogue " + file + ": not a JSON object");
        return so;
    }
    std::optional<simdjson::dom::element> data, subMods;
    for (auto [key, value] : root) {
        // Overwriting makes the last of several equal keys count, as in ReadEntry.
        if (key == "data") data = value;
        if (key == "subMods") subMods = value;
    }
    so.data = ReadList(data, "data", file, addonsFolder, &so.offered);
    so.subMods = ReadList(subMods, "subMods", file, addonsFolder, nullptr);
    // Remote ids are counted from here, so the bundled list must not grow or shrink after a merge.
    so.bundledCount = so.data.size();
    return so;
}

namespace {
// Catalogue id hash -> slot, open addressing: a merge of a hundred thousand entries runs on the
// main thread, and a node-based map costs an allocation per entry.
class SlotTable {
public:
    explicit SlotTable(size_t count) {
        // The capacity is a power of two at least twice `count`, so free places remain and a probe
        // always ends. `shift` falls with each doubling to keep as many high bits as the index
        // needs: a count of 20 gives capacity 64 and shift 58, leaving 6 bits.
        size_t capacity = 16;
        for (shift = 60; capacity < count * 2; capacity *= 2) --shift;
        keys.assign(capacity, 0);
        // A place is empty when its value is -1. The key cannot show this, because 0 is a possible
        // hash.
        values.assign(capacity, -1);
        mask = capacity - 1;
    }
    // The slot of `hash`, inserting `slot` when it is not there yet.
    std::pair<int32_t, bool> Emplace(uint64_t hash, int32_t slot) {
        // FNV's low bits vary little between similar ids: the multiply's high bits do.
        for (size_t i = size_t((hash * 0x9E3779B97F4A7C15ull) >> shift);; i = (i + 1) & mask) {
            if (values[i] < 0) {
                keys[i] = hash;
                values[i] = slot;
                return {slot, true};
            }
            if (keys[i] == hash) return {values[i], false};
        }
    }

private:
    std::vector<uint64_t> keys;
    std::vector<int32_t> values;
    size_t mask = 0;
    int shift = 60;
};
}  // namespace

void ModDescriptionsSO::MergeRemote(std::shared_ptr<const Vantor::Catalogue::RemoteIndex> index,
                                    std::string file) {
    // The cached paragraphs came from the previous index and may differ in the new one.
    cachedDescriptionId = -1;
    // The first merge of ids known to be distinct: every entry gets the next slot, no lookups,
    // and nothing is made per entry.
    if (remoteSlots == 0 && index->idHashesUnique) {
        remoteSlots = index->entries.size();
        offered.resize(bundledCount + remoteSlots, true);
        remoteInOrder = true;
        remote = std::move(index);
        remoteFile = std::move(file);
        return;
    }
    // Until now slot k was simply entry k. A further merge may reorder entries, so the mapping is
    // written out while `remote` is still the old index.
    if (remoteInOrder) {
        remoteIdHash.assign(remote->idHashes.begin(), remote->idHashes.end());
        remoteEntry.resize(remoteSlots);
        for (size_t e = 0; e < remoteSlots; ++e) remoteEntry[e] = int32_t(e);
        remoteInOrder = false;
    }
    SlotTable slots(remoteIdHash.size() + index->entries.size());
    // Known hashes go in first with their old slots, which is what keeps ids stable.
    for (size_t k = 0; k < remoteIdHash.size(); ++k) slots.Emplace(remoteIdHash[k], int32_t(k));
    std::vector<int32_t> before = remoteEntry;
    // Each slot counts as withdrawn until the new index names it again. With old entries A, B, C
    // and new ones C, A, D, `remoteEntry` ends as 1, -1, 0, 2: A and C keep their slots, B is
    // withdrawn and D gets slot 3.
    std::fill(remoteEntry.begin(), remoteEntry.end(), -1);
    for (size_t k = 0; k < remoteIdHash.size(); ++k) offered[bundledCount + k] = false;
    remoteIdHash.reserve(index->entries.size());
    remoteEntry.reserve(index->entries.size());
    for (size_t e = 0; e < index->entries.size(); ++e) {
        const auto& entry = index->entries[e];
        uint64_t h = index->idHashes[e];
        // A new hash takes the next slot at the end. With 5 bundled entries and 3 slots in use, it
        // becomes slot 3 and id 8.
        auto [slot, isNew] = slots.Emplace(h, int32_t(remoteIdHash.size()));
        int id = int(bundledCount) + slot;
        if (isNew) {
            remoteIdHash.push_back(h);
            remoteEntry.push_back(-1);
            ++remoteSlots;
            offered.push_back(false);
        }
        if (remoteEntry[size_t(slot)] >= 0) continue;  // a hash shared by two ids: the first keeps it
        remoteEntry[size_t(slot)] = int32_t(e);
        offered[size_t(id)] = true;
        // A description already made for this id is kept, and only its file name is brought up to
        // date.
        if (auto it = remoteMods.find(id); it != remoteMods.end())
            it->second.fileName.assign(index->Get(entry.fileName));
    }
    // A withdrawn entry is no longer offered, but what the player installed from it is still
    // found by its file name, which only the index it leaves knows.
    for (size_t k = 0; k < before.size(); ++k) {
        // Skips slots still in use and those withdrawn by an earlier merge, whose names were saved
        // then. The numbers in `before` refer to the old index, so this loop must run before
        // `remote` is replaced.
        if (remoteEntry[k] >= 0 || before[k] < 0) continue;
        int id = int(bundledCount + k);
        auto [it, made] = remoteMods.try_emplace(id);
        if (!made) continue;
        it->second.title = RemoteTitle(id);
        it->second.fileName.assign(remote->Get(remote->entries[size_t(before[k])].fileName));
    }
    remote = std::move(index);
    remoteFile = std::move(file);
}

// Fills in title and file name on the first request and returns the stored object afterwards.
// Although const, it writes to `remoteMods`, so calls from several threads would need a lock
// around them.
const ModDescription& ModDescriptionsSO::RemoteMod(int id) const {
    auto [it, made] = remoteMods.try_emplace(id);
    if (made) {
        it->second.title = RemoteTitle(id);
        if (const auto* e = Remote(id)) it->second.fileName.assign(remote->Get(e->fileName));
    }
    return it->second;
}

int32_t ModDescriptionsSO::RemoteEntry(int id) const {
    // The lower bound is tested before the unsigned subtraction, which would otherwise wrap. With
    // 5 bundled entries and 3 slots, ids 5 to 7 pass and id 6 is slot 1. A withdrawn slot also
    // yields -1, from the table.
    if (!remote || id < int(bundledCount) || id - bundledCount >= remoteSlots) return -1;
    return remoteInOrder ? int32_t(id - bundledCount) : remoteEntry[size_t(id) - bundledCount];
}

// The pointer leads into the current index, so look it up again after a merge instead of storing
// it.
const Vantor::Catalogue::RemoteIndex::Entry* ModDescriptionsSO::Remote(int id) const {
    int32_t e = RemoteEntry(id);
    return e < 0 ? nullptr : &remote->entries[size_t(e)];
}

const Vantor::Catalogue::RemoteIndex::Listing* ModDescriptionsSO::RemoteListing(int id) const {
    int32_t e = RemoteEntry(id);
    // `listings` runs parallel to `entries`, so one number serves both.
    return e < 0 ? nullptr : &remote->listings[size_t(e)];
}

std::optional<std::string> ModDescriptionsSO::ResolveRemoteKey(std::string_view key,
                                                               int language) const {
    // The key must begin with the prefix, which is cut off by length without being compared. What
    // follows is an id, optionally with a paragraph number: "12" asks for the title of id 12 and
    // "12.3" for its third paragraph.
    std::string_view rest = key.substr(std::string_view(RemoteKeyPrefix).size());
    size_t dot = rest.find('.');
    int id = std::atoi(std::string(rest.substr(0, dot)).c_str());
    const auto* entry = Remote(id);
    // A withdrawn or unknown id resolves to an empty text, not to nullopt.
    if (!entry) return std::string();
    if (dot == std::string_view::npos) return std::string(remote->Title(*entry, language));
    size_t paragraph = size_t(std::atoi(std::string(rest.substr(dot + 1)).c_str()));
    // One description is cached, so asking for an entry's paragraphs in turn calls ReadDescription
    // once. A change of id or language replaces it.
    if (cachedDescriptionId != id || cachedDescriptionLanguage != language) {
        cachedDescription = Vantor::Catalogue::RemoteIndex::ReadDescription(remoteFile, *entry, language);
        cachedDescriptionId = id;
        cachedDescriptionLanguage = language;
    }
    // Paragraphs count from 1, so 3 reads element 2. Zero and numbers past the end give an empty
    // text, as does a negative one, which becomes huge as a size_t.
    return paragraph >= 1 && paragraph <= cachedDescription.size() ? cachedDescription[paragraph - 1]
                                                                   : std::string();
}
