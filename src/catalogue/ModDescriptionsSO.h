#pragma once
// The mod catalogue, read-only after loading: entry k of `data` is the bundled mod with id k.
// Loaded from a JSON file ({"data": [{"fileName", "title", "picture", "paragraphs"}],
// "subMods": [...]}). An entry that cannot be offered (a file name that is not a plain
// prefix_name.ext name, or a file missing from the add-on folder) keeps its place, so the other
// ids stay as they are, but is reported and marked as not offered.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue/ModDescription.h"
#include "catalogue/RemoteIndex.h"

namespace simdjson {
struct padded_string;
}

struct ModDescriptionsSO {
    std::vector<ModDescription> data;
    std::vector<ModDescription> subMods;
    std::vector<bool> offered;  // per entry of `data`

    // The remote catalogue's entries follow the bundled ones (ids from bundledCount to Count()):
    // their titles and paragraphs are keys with RemoteKeyPrefix, resolved from `remote` (Title,
    // Paragraphs), and their pictures come with the list. An add-on keeps its id for the whole
    // run, found again by its catalogue id; one a newer index no longer lists stops being
    // offered. The list reads them from the index; a description is made only for an entry
    // that is asked for by GetByID.
    static constexpr const char* RemoteKeyPrefix = "@r";
    // The title key of remote id `id`.
    static std::string RemoteTitle(int id) { return RemoteKeyPrefix + std::to_string(id); }
    size_t bundledCount = 0;
    std::shared_ptr<const Vantor::Catalogue::RemoteIndex> remote;
    std::string remoteFile;  // the stored index file `remote` was read from

    // `index` as RemoteIndex::Parse or LoadCompact made it (its ids hashed).
    void MergeRemote(std::shared_ptr<const Vantor::Catalogue::RemoteIndex> index, std::string file);
    // Every id, bundled and remote.
    size_t Count() const { return bundledCount + remoteSlots; }
    // The remote entry of id `id`, null for a bundled or withdrawn one.
    const Vantor::Catalogue::RemoteIndex::Entry* Remote(int id) const;
    const Vantor::Catalogue::RemoteIndex::Listing* RemoteListing(int id) const;
    // What a remote key (RemoteKeyPrefix + id, then "." + paragraph number) says in `language`.
    std::optional<std::string> ResolveRemoteKey(std::string_view key, int language) const;

    // Throw std::out_of_range for an id outside the list. A remote entry's description stays
    // where it is for the whole run; a refresh brings its file name up to date.
    const ModDescription& GetByID(int id) const;
    const ModDescription& GetSubModByID(int id) const;

    bool IsOffered(int id) const {
        return id >= 0 && id < static_cast<int>(offered.size()) && offered[id];
    }

    // Reads `file`; add-on files are looked for under `addonsFolder`. Problems are logged at the
    // error level, naming the entry and the reason; a file that cannot be read gives an empty
    // catalogue.
    static ModDescriptionsSO Load(const std::string& file, const std::string& addonsFolder);
    // The same from the file's text; `file` names it in messages.
    static ModDescriptionsSO Parse(const std::string& text, const std::string& file,
                                   const std::string& addonsFolder);
    // Why a file name cannot be offered ("" when it can).
    static std::string CheckFileName(const std::string& fileName);

private:
    size_t remoteSlots = 0;              // ids from bundledCount on
    std::vector<int32_t> remoteEntry;   // per id from bundledCount: its entry in `remote`, or -1
    std::vector<uint64_t> remoteIdHash;  // per id from bundledCount: a hash of its catalogue id
    // After a first merge, id bundledCount + k is entry k of `remote` (with its id hash), and
    // the two lists above are made only when a later merge needs them.
    bool remoteInOrder = false;
    // The remote entries asked for so far, and those withdrawn (which keep their last file name).
    mutable std::unordered_map<int, ModDescription> remoteMods;
    const ModDescription& RemoteMod(int id) const;
    int32_t RemoteEntry(int id) const;  // the entry of `remote`, or -1
    mutable int cachedDescriptionId = -1, cachedDescriptionLanguage = -1;
    mutable std::vector<std::string> cachedDescription;

    static ModDescriptionsSO Read(const simdjson::padded_string& text, const std::string& file,
                                  const std::string& addonsFolder);
};
