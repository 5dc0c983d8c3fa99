#include "game/GlobalPackList.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "game/DurableFile.h"
#include "game/GameFile.h"

namespace fs = std::filesystem;
using ordered_json = nlohmann::ordered_json;

namespace Game {

namespace {
constexpr std::string_view bom = "\xEF\xBB\xBF";
// Far above any real list (a few hundred bytes a pack).
constexpr uint64_t maxListBytes = 16u << 20;

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

struct ListFile {
    bool withBom = false;
    ordered_json list = ordered_json::array();
};

// False with `error` when the file exists but is not a list we may rewrite.
bool Load(const fs::path& file, ListFile& out, std::string& error) {
    std::string text;
    switch (ReadGameFile(file, text, maxListBytes, &error)) {
        case GameFileRead::Missing:
            return true;
        case GameFileRead::Ok:
            break;
        default:
            error += "; it was left as it is";
            return false;
    }
    if (text.compare(0, bom.size(), bom) == 0) {
        out.withBom = true;
        text.erase(0, bom.size());
    }
    if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); }))
        return true;  // an empty file is an empty list
    out.list = ordered_json::parse(text, nullptr, false);
    if (out.list.is_discarded() || !out.list.is_array()) {
        error = file.string() + " is damaged (not a JSON list); it was left as it is";
        return false;
    }
    return true;
}

bool Save(const fs::path& file, const ListFile& data, std::string& error) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::string text = (data.withBom ? std::string(bom) : std::string()) + data.list.dump(2) + "\n";
    return WriteFileAtomic(file, text, true, &error);
}

bool IsPack(const ordered_json& entry, const std::string& uuid) {
    if (!entry.is_object()) return false;
    auto id = entry.find("pack_id");
    return id != entry.end() && id->is_string() && Lower(id->get<std::string>()) == uuid;
}
}  // namespace

GlobalListChange AddToGlobalPackList(const fs::path& file,
                                     const std::vector<GlobalPackEntry>& packs) {
    std::string text;
    GlobalListChange result = ComposeGlobalPackListAdd(file, packs, text);
    if (result.ok && result.changed) {
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        if (!WriteFileAtomic(file, text, true, &result.error)) result.ok = false;
    }
    return result;
}

GlobalListChange ComposeGlobalPackListAdd(const fs::path& file,
                                          const std::vector<GlobalPackEntry>& packs,
                                          std::string& text) {
    GlobalListChange result;
    ListFile data;
    if (!Load(file, data, result.error)) {
        result.ok = false;
        return result;
    }
    for (const auto& pack : packs) {
        ordered_json version =
            ordered_json::array({pack.version[0], pack.version[1], pack.version[2]});
        auto it = std::find_if(data.list.begin(), data.list.end(),
                               [&](const ordered_json& e) { return IsPack(e, pack.uuid); });
        if (it == data.list.end()) {
            data.list.push_back({{"pack_id", pack.uuid}, {"version", version}});
            result.changed = true;
        } else if ((*it)["version"] != version) {
            (*it)["version"] = version;
            result.changed = true;
        }
    }
    text = (data.withBom ? std::string(bom) : std::string()) + data.list.dump(2) + "\n";
    return result;
}

GlobalListChange RemoveFromGlobalPackList(const fs::path& file,
                                          const std::vector<std::string>& uuids) {
    GlobalListChange result;
    ListFile data;
    if (!Load(file, data, result.error)) {
        result.ok = false;
        return result;
    }
    ordered_json kept = ordered_json::array();
    for (auto& entry : data.list) {
        bool ours = std::any_of(uuids.begin(), uuids.end(),
                                [&](const std::string& u) { return IsPack(entry, Lower(u)); });
        if (ours)
            result.changed = true;
        else
            kept.push_back(std::move(entry));
    }
    data.list = std::move(kept);
    if (result.changed && !Save(file, data, result.error)) result.ok = false;
    return result;
}

}  // namespace Game
