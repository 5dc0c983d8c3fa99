#include "game/PackArchive.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

namespace Game {

namespace {
constexpr uint64_t maxManifestBytes = 1 << 20;

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

bool IsUuid(const std::string& s) {
    if (s.size() != 36) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    }
    return true;
}

bool ParseVersion(const nlohmann::json& v, PackVersion& out) {
    if (v.is_array()) {
        if (v.size() != 3) return false;
        for (size_t i = 0; i < 3; ++i) {
            if (!v[i].is_number_integer() || v[i].get<int64_t>() < 0 ||
                v[i].get<int64_t>() > 1000000000)
                return false;
            out[i] = int(v[i].get<int64_t>());
        }
        return true;
    }
    if (v.is_string()) {
        // "1.2.3", as newer manifests write it (a pre-release suffix is not ours to rank).
        std::string s = v.get<std::string>();
        size_t pos = 0;
        for (int i = 0; i < 3; ++i) {
            size_t end = pos;
            while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end]))) ++end;
            if (end == pos || end - pos > 9) return false;
            out[size_t(i)] = std::stoi(s.substr(pos, end - pos));
            if (i < 2) {
                if (end >= s.size() || s[end] != '.') return false;
                pos = end + 1;
            } else if (end != s.size()) {
                return false;
            }
        }
        return true;
    }
    return false;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}
}  // namespace

const char* PackKindFolder(PackKind kind) {
    switch (kind) {
        case PackKind::Resources:
            return "resource_packs";
        case PackKind::Behavior:
            return "behavior_packs";
        case PackKind::Skins:
            return "skin_packs";
    }
    return "resource_packs";
}

std::string VersionText(const PackVersion& v) {
    return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]);
}

bool ParsePackManifest(std::string_view text, PackManifest& out, std::string* error) {
    // Pack makers often leave comments in their manifests; the game reads them, so do we.
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false, true);
    if (doc.is_discarded() || !doc.is_object()) {
        SetError(error, "the manifest is not valid JSON");
        return false;
    }
    auto header = doc.find("header");
    if (header == doc.end() || !header->is_object()) {
        SetError(error, "the manifest has no header");
        return false;
    }
    auto uuid = header->find("uuid");
    if (uuid == header->end() || !uuid->is_string() || !IsUuid(uuid->get<std::string>())) {
        SetError(error, "the manifest header has no valid uuid");
        return false;
    }
    auto version = header->find("version");
    if (version == header->end() || !ParseVersion(*version, out.version)) {
        SetError(error, "the manifest header has no valid version");
        return false;
    }
    out.uuid = Lower(uuid->get<std::string>());
    auto name = header->find("name");
    out.name = name != header->end() && name->is_string() ? name->get<std::string>() : "";

    auto modules = doc.find("modules");
    if (modules == doc.end() || !modules->is_array() || modules->empty()) {
        SetError(error, "the manifest lists no modules");
        return false;
    }
    std::set<std::string> types;
    for (const auto& m : *modules) {
        auto type = m.is_object() ? m.find("type") : m.end();
        if (!m.is_object() || type == m.end() || !type->is_string()) {
            SetError(error, "a module of the manifest has no type");
            return false;
        }
        types.insert(type->get<std::string>());
    }
    // Scripts and client data only ever come with a behaviour pack's data module.
    if (types == std::set<std::string>{"resources"}) {
        out.kind = PackKind::Resources;
    } else if (types == std::set<std::string>{"skin_pack"}) {
        out.kind = PackKind::Skins;
    } else if (types.count("data") &&
               std::all_of(types.begin(), types.end(), [](const std::string& t) {
                   return t == "data" || t == "script" || t == "javascript" || t == "client_data";
               })) {
        out.kind = PackKind::Behavior;
    } else {
        std::string list;
        for (const auto& t : types) list += (list.empty() ? "" : ", ") + t;
        SetError(error, "the game has no place for a pack of module type " + list);
        return false;
    }
    return true;
}

bool IsSafeEntryName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // "C:..." from another system
    std::string_view rest = name;
    if (rest.back() == '/') rest.remove_suffix(1);
    if (rest.empty()) return false;
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find('/', start);
        if (end == std::string_view::npos) end = rest.size();
        std::string_view part = rest.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return std::none_of(name.begin(), name.end(),
                        [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

bool ReadPackArchive(const std::filesystem::path& path, PackArchive& out, std::string* error,
                     const PackLimits& limits) {
    out = {};
    auto reader = ZipReader::Open(path, error);
    if (!reader) return false;
    const auto& entries = reader->Entries();
    if (entries.size() > limits.maxEntries) {
        SetError(error, "it has " + std::to_string(entries.size()) + " entries, more than " +
                            std::to_string(limits.maxEntries));
        return false;
    }
    uint64_t total = 0;
    for (const auto& e : entries) {
        if (!IsSafeEntryName(e.name)) {
            SetError(error, "the entry \"" + e.name + "\" points outside its folder");
            return false;
        }
        if (e.kind == ZipReader::Kind::Symlink) {
            SetError(error, "the entry \"" + e.name + "\" is a symbolic link");
            return false;
        }
        if (e.kind == ZipReader::Kind::Special) {
            SetError(error, "the entry \"" + e.name + "\" is not a plain file");
            return false;
        }
        if (e.encrypted) {
            SetError(error, "the entry \"" + e.name + "\" is encrypted");
            return false;
        }
        total += e.size;
        if (e.size > limits.maxBytes || total > limits.maxBytes) {
            SetError(error,
                     "it unpacks to more than " + std::to_string(limits.maxBytes >> 20) + " MB");
            return false;
        }
    }

    // A manifest at the root makes the whole archive one pack; otherwise every folder of the
    // root with a manifest is a pack.
    std::map<std::string, size_t> manifests;  // pack folder -> manifest entry
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& n = entries[i].name;
        if (entries[i].kind != ZipReader::Kind::File) continue;
        if (n == "manifest.json") {
            manifests[""] = i;
        } else if (size_t slash = n.find('/');
                   slash != std::string::npos && n.substr(slash + 1) == "manifest.json") {
            manifests[n.substr(0, slash)] = i;
        }
    }
    if (manifests.count("")) manifests = {{"", manifests[""]}};
    if (manifests.empty()) {
        SetError(error, "it holds no pack (no manifest.json)");
        return false;
    }
    std::set<std::string> uuids;
    for (const auto& [folder, index] : manifests) {
        std::string text, why;
        PackManifest manifest;
        const std::string& where = entries[index].name;
        if (!reader->ReadAll(entries[index], text, maxManifestBytes, &why) ||
            !ParsePackManifest(text, manifest, &why)) {
            SetError(error, where + ": " + why);
            return false;
        }
        if (!uuids.insert(manifest.uuid).second) {
            SetError(error, "two packs have the uuid " + manifest.uuid);
            return false;
        }
        ArchivePack pack;
        pack.uuid = manifest.uuid;
        pack.version = manifest.version;
        pack.name = manifest.name;
        pack.kind = manifest.kind;
        pack.folder = folder;
        std::string prefix = folder.empty() ? "" : folder + "/";
        for (size_t i = 0; i < entries.size(); ++i) {
            const std::string& n = entries[i].name;
            if (n.size() > prefix.size() && n.compare(0, prefix.size(), prefix) == 0)
                pack.entries.push_back(i);
        }
        out.packs.push_back(std::move(pack));
    }
    out.reader = std::move(reader);
    return true;
}

}  // namespace Game
