/*
 * Reads an archive into a list of packs and worlds, or refuses it with a Refusal and a text.
 * ReadPackArchive opens the file and gives it to Reading::Scan, which checks every entry of an
 * archive before reading any content, then looks for manifests and level.dat files at the root and
 * in the top folders, and last goes into archives found inside. Each item names its archive by an
 * index into `readers`, so the order of that list must not change while items are in use. The
 * manifest parser and name checks above Reading keep no state.
 */
#include "game/PackArchive.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

namespace Game {

namespace {
constexpr uint64_t maxManifestBytes = 1 << 20;

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// The 8-4-4-4-12 form: 36 characters with dashes at 8, 13, 18 and 23 and hex digits of either case
// elsewhere.
bool IsUuid(const std::string& s) {
    if (s.size() != 36) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    }
    return true;
}

// Accepts three whole numbers in an array or a dotted string. `out` is filled part by part, so
// after a failure it may hold the first numbers of a bad version: "1.2.x" leaves 1 and 2 there.
bool ParseVersion(const nlohmann::json& v, PackVersion& out) {
    if (v.is_array()) {
        if (v.size() != 3) return false;
        for (size_t i = 0; i < 3; ++i) {
            // The upper bound keeps the value within int. An unsigned number too large for int64_t
            // comes out negative and is refused by the lower bound.
            if (!v[i].is_number_integer() || v[i].get<int64_t>() < 0 ||
                v[i].get<int64_t>() > 1000000000)
                return false;
            out[i] = int(v[i].get<int64_t>());
        }
        return true;
    }
    if (v.is_string()) {
        // "1.2.3", as newer manifests write it.
        std::string s = v.get<std::string>();
        size_t pos = 0;
        for (int i = 0; i < 3; ++i) {
            size_t end = pos;
            while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end]))) ++end;
            // At least one digit and at most nine: 999999999 still fits an int, so stoi cannot
            // throw. With "1.20.3-beta" the digits run from 0 to 1, 2 to 4 and 5 to 6, giving 1,
            // 20 and 3, and the dash at 6 ends the version.
            if (end == pos || end - pos > 9) return false;
            out[size_t(i)] = std::stoi(s.substr(pos, end - pos));
            if (i < 2) {
                if (end >= s.size() || s[end] != '.') return false;
                pos = end + 1;
            } else if (end != s.size() && s[end] != '-' && s[end] != '+') {
                return false;  // "1.2.3-beta" ranks as 1.2.3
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
        case PackKind::WorldTemplate:
            return "world_templates";
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers can warn
    // when a new kind is not handled.
    return "resource_packs";
}

const char* PackKindName(PackKind kind) {
    switch (kind) {
        case PackKind::Resources:
            return "resource";
        case PackKind::Behavior:
            return "behavior";
        case PackKind::Skins:
            return "skin";
        case PackKind::WorldTemplate:
            return "template";
    }
    return "resource";
}

const char* PackKindModuleType(PackKind kind) {
    switch (kind) {
        case PackKind::Resources:
            return "resources";
        case PackKind::Behavior:
            return "data";
        case PackKind::Skins:
            return "skins";
        case PackKind::WorldTemplate:
            return "world_template";
    }
    return "resources";
}

PackKind PackKindOfModuleType(std::string_view type) {
    // Resources is not tried, because it is also the answer for a type none of these match.
    for (PackKind kind : {PackKind::Behavior, PackKind::Skins, PackKind::WorldTemplate})
        if (type == PackKindModuleType(kind)) return kind;
    return PackKind::Resources;
}

// Failed is also what RefusalForErrno gives for an error it has no closer name for, such as EIO; a
// full disk or a read-only folder does not count as worth a retry.
bool MayPassOnRetry(Refusal refusal) {
    return refusal == Refusal::Failed;
}

Refusal RefusalForErrno(int err) {
    if (err == ENOSPC || err == EDQUOT) return Refusal::DiskFull;
    if (err == EROFS || err == EACCES || err == EPERM) return Refusal::ReadOnly;
    return Refusal::Failed;
}

std::string VersionText(const PackVersion& v) {
    return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]);
}

// Fills `out` as it goes, so after false it may be half filled and must not be used. Header uuid,
// header version and modules are required; a missing name becomes empty, and a missing or
// malformed min_engine_version is passed over.
bool ParsePackManifest(std::string_view text, PackManifest& out, std::string* error) {
    // Pack makers often leave comments in their manifests; the game reads them, so do we.
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false, true);
    // The parser is told not to throw; bad JSON comes back as a discarded value instead. The type
    // checks before each get below keep those from throwing as well.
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
    // One case for all, so that AddPack recognises the same uuid written in capitals in another
    // manifest.
    out.uuid = Lower(uuid->get<std::string>());
    auto name = header->find("name");
    out.name = name != header->end() && name->is_string() ? name->get<std::string>() : "";
    auto minEngine = header->find("min_engine_version");
    // Parsed into a variable of its own, since ParseVersion may leave part of a bad version behind
    // and `minEngine` should then stay as it was.
    PackVersion engine{};
    if (minEngine != header->end() && ParseVersion(*minEngine, engine)) out.minEngine = engine;

    auto modules = doc.find("modules");
    if (modules == doc.end() || !modules->is_array() || modules->empty()) {
        SetError(error, "the manifest lists no modules");
        return false;
    }
    // A set, so repeated modules count once: three "resources" modules still equal {"resources"}
    // below.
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
    if (types == std::set<std::string>{"resources"} ||
        types == std::set<std::string>{"resources", "interface"}) {
        out.kind = PackKind::Resources;
    } else if (types == std::set<std::string>{"skin_pack"}) {
        out.kind = PackKind::Skins;
    } else if (types.count("world_template")) {
        // Wins whatever other types stand beside it, unlike resources and skins, which must match
        // their sets exactly.
        out.kind = PackKind::WorldTemplate;
    } else if (types.count("data") &&
               std::all_of(types.begin(), types.end(), [](const std::string& t) {
                   return t == "data" || t == "script" || t == "javascript" || t == "client_data";
               })) {
        // Needs "data" and nothing outside the four types above: "data" with "script" passes,
        // while "data" with "resources" goes on to the refusal.
        out.kind = PackKind::Behavior;
    } else {
        // In the set's order, so the message does not depend on the manifest's: "data, resources"
        // either way round.
        std::string list;
        for (const auto& t : types) list += (list.empty() ? "" : ", ") + t;
        SetError(error, "the game has no place for a pack of module type " + list);
        return false;
    }
    return true;
}

// Accepts relative names whose parts, split at '/', are neither empty nor "." or "..", and which
// hold no control characters. One slash at the end is allowed, as folder entries have it.
bool IsSafeEntryName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // "C:..." from another system
    std::string_view rest = name;
    if (rest.back() == '/') rest.remove_suffix(1);
    if (rest.empty()) return false;
    size_t start = 0;
    // Runs once more when `start` equals the size, to see an empty last part: "a//" loses one
    // slash, becomes "a/", and its second part is empty. For "a/b", `start` ends at 4 and the loop
    // stops.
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

namespace {
const char* const nestedKinds[] = {".mcpack", ".zip", ".mcworld", ".mctemplate"};

// The last dot counts only after the last slash: "Packs/Foo.MCPACK" gives ".mcpack", and
// "v1.2/readme" gives nothing.
std::string LowerExtension(const std::string& name) {
    size_t dot = name.rfind('.');
    size_t slash = name.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return Lower(name.substr(dot));
}

bool IsNestedArchiveName(const std::string& name) {
    std::string ext = LowerExtension(name);
    return std::any_of(std::begin(nestedKinds), std::end(nestedKinds),
                       [&](const char* k) { return ext == k; });
}

// Folders other tools put beside the content: macOS resource forks, hidden folders.
bool IsIgnoredFolder(const std::string& folder) {
    return folder == "__MACOSX" || (!folder.empty() && folder[0] == '.');
}

// The folders above an entry, not counting the slash that ends a folder's own name: "a.zip" gives
// 0, while "a/b.zip" and "a/b/" both give 1.
int Depth(std::string_view name) {
    if (!name.empty() && name.back() == '/') name.remove_suffix(1);
    return int(std::count(name.begin(), name.end(), '/'));
}

// The state of one ReadPackArchive call. Nested archives go through the same object, so the entry
// count, the unpacked size and the known uuids add up over all of them, and splitting content into
// several archives does not get more past the limits. It holds references and must not outlive the
// call.
struct Reading {
    PackArchive& out;
    const PackLimits& limits;
    std::string* error;
    uint64_t entries = 0;
    std::set<std::string> uuids;

    // The result is false in every case, so a check can end with `return Refuse(...)`.
    bool Refuse(Refusal why, std::string text) {
        out.refusal = why;
        SetError(error, std::move(text));
        return false;
    }

    // Every entry's name, kind and size, before anything is taken from the archive.
    bool CheckEntries(const ZipReader& reader, const std::string& where) {
        const auto& list = reader.Entries();
        entries += list.size();
        if (entries > limits.maxEntries)
            return Refuse(Refusal::TooLarge, "it has more than " +
                                                 std::to_string(limits.maxEntries) + " entries");
        for (const auto& e : list) {
            // Cut to 200 bytes, since the name may be refused for its very length and would
            // otherwise fill the message.
            std::string shown = where + e.name.substr(0, 200);
            if (e.name.size() > limits.maxPathBytes)
                return Refuse(Refusal::TooLarge, "the entry \"" + shown + "...\" has a name longer than " +
                                                     std::to_string(limits.maxPathBytes) + " bytes");
            if (Depth(e.name) > limits.maxDepth)
                return Refuse(Refusal::TooLarge, "the entry \"" + shown + "\" lies more than " +
                                                     std::to_string(limits.maxDepth) +
                                                     " folders deep");
            if (!IsSafeEntryName(e.name))
                return Refuse(Refusal::NotAddon,
                              "the entry \"" + shown + "\" points outside its folder");
            if (e.kind == ZipReader::Kind::Symlink)
                return Refuse(Refusal::NotAddon,
                              "the entry \"" + shown + "\" is a symbolic link");
            if (e.kind == ZipReader::Kind::Special)
                return Refuse(Refusal::NotAddon, "the entry \"" + shown + "\" is not a plain file");
            if (e.encrypted)
                return Refuse(Refusal::NotAddon, "the entry \"" + shown + "\" is encrypted");
            if (e.kind == ZipReader::Kind::File && !e.methodSupported)
                return Refuse(Refusal::Compression,
                              "the entry \"" + shown + "\" is compressed with method " +
                                  std::to_string(e.method) + ", which this system cannot unpack");
            // A nested archive counts with its own size and again with its contents: one of 10 MB
            // that unpacks to 40 MB adds 50 MB.
            out.totalBytes += e.size;
            // The entry is also checked by itself because a huge size could wrap the sum round to
            // a small one. The sum was within the limit before this entry, so the two tests
            // together catch that.
            if (e.size > limits.maxBytes || out.totalBytes > limits.maxBytes)
                return Refuse(Refusal::TooLarge, "it unpacks to more than " +
                                                     std::to_string(limits.maxBytes >> 20) + " MB");
        }
        return true;
    }

    bool ReadManifest(ZipReader& reader, size_t index, const std::string& where,
                      PackManifest& manifest) {
        std::string text, why;
        // Either step leaves its reason in `why`. The size limit applies here because a manifest
        // is read into memory whole.
        if (!reader.ReadAll(reader.Entries()[index], text, maxManifestBytes, &why) ||
            !ParsePackManifest(text, manifest, &why))
            return Refuse(Refusal::NotAddon, where + reader.Entries()[index].name + ": " + why);
        return true;
    }

    // Indexes of what lies below `folder`, or of all entries when it is empty.
    std::vector<size_t> EntriesUnder(const ZipReader& reader, const std::string& folder) {
        std::vector<size_t> found;
        std::string prefix = folder.empty() ? "" : folder + "/";
        const auto& list = reader.Entries();
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string& n = list[i].name;
            // The prefix ends in a slash, so folder "a" does not take "ab/x"; the size test leaves
            // out the folder's own entry "a/".
            if (n.size() > prefix.size() && n.compare(0, prefix.size(), prefix) == 0)
                found.push_back(i);
        }
        return found;
    }

    bool AddPack(size_t source, const std::string& from, const std::string& folder,
                 const PackManifest& manifest) {
        // insert reports false for a uuid already there. The set spans nested archives, so two
        // versions of one pack in the same archive are refused too.
        if (!uuids.insert(manifest.uuid).second)
            return Refuse(Refusal::NotAddon, "two packs have the uuid " + manifest.uuid);
        ArchivePack pack;
        pack.uuid = manifest.uuid;
        pack.version = manifest.version;
        pack.name = manifest.name;
        pack.kind = manifest.kind;
        pack.minEngine = manifest.minEngine;
        pack.source = source;
        pack.from = from;
        pack.folder = folder;
        pack.entries = EntriesUnder(out.Reader(source), folder);
        out.packs.push_back(std::move(pack));
        return true;
    }

    void AddWorld(size_t source, const std::string& from, const std::string& folder,
                  const std::string& fallbackName) {
        ArchiveWorld world;
        world.source = source;
        world.from = from;
        world.folder = folder;
        world.entries = EntriesUnder(out.Reader(source), folder);
        world.name = out.ReadItemFile(source, folder, "levelname.txt", 4096);
        // levelname.txt may end in a line break. A file that is missing, unreadable or blank ends
        // up empty here and gives way to the fallback.
        while (!world.name.empty() && std::isspace(static_cast<unsigned char>(world.name.back())))
            world.name.pop_back();
        if (world.name.empty()) world.name = fallbackName;
        out.worlds.push_back(std::move(world));
    }

    // The packs and worlds of one archive; `nested` allows archives inside it (one level).
    bool Scan(size_t source, const std::string& label, bool nested) {
        ZipReader& reader = out.Reader(source);
        std::string where = label.empty() ? "" : label + ": ";
        // Comes first, so that no manifest is read and no nested archive extracted until every
        // name and size has passed.
        if (!CheckEntries(reader, where)) return false;
        std::string stem = label.empty() ? "" : std::filesystem::path(label).stem().string();

        std::map<std::string, size_t> manifests, levels;  // folder -> entry
        std::map<std::string, bool> folders;              // folder of the root -> has files
        std::vector<size_t> inner;                        // nested archives
        const auto& list = reader.Entries();
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string& n = list[i].name;
            size_t slash = n.find('/');
            // "Foo/bar/x.png" splits into "Foo" and "bar/x.png". A file at the root gets the empty
            // folder name, which is how the checks below find a manifest there.
            std::string top = slash == std::string::npos ? "" : n.substr(0, slash);
            std::string rest = slash == std::string::npos ? n : n.substr(slash + 1);
            // Noted before the kind is looked at, so a folder known only from its own entry
            // appears as well, marked as having no files.
            if (!top.empty() && !folders.count(top)) folders[top] = false;
            if (list[i].kind != ZipReader::Kind::File) continue;
            // Only files at the root or straight inside a top folder can mark an item:
            // "Foo/manifest.json" does, "Foo/sub/manifest.json" does not.
            bool direct = rest.find('/') == std::string::npos;
            if (direct && rest == "manifest.json") manifests[top] = i;
            if (direct && rest == "level.dat") levels[top] = i;
            if (!top.empty()) folders[top] = true;
            if (direct && IsNestedArchiveName(n)) inner.push_back(i);
        }
        // A manifest or a world at the root makes the whole archive one item.
        if (manifests.count("")) {
            PackManifest manifest;
            if (!ReadManifest(reader, manifests[""], where, manifest)) return false;
            // The empty folder name gives the pack every entry, including folders with manifests
            // of their own and nested archives, so there is nothing further to look for.
            return AddPack(source, label, "", manifest);
        }
        if (levels.count("")) {
            // The outermost archive has no label and so no stem. Its world is called "World" for
            // now, which ReadPackArchive recognises and replaces with the file's name.
            AddWorld(source, label, "", stem.empty() ? "World" : stem);
            return true;
        }
        // Compared at the end, so that a nested archive is judged by what it added itself and not
        // by packs found before it.
        size_t before = out.packs.size() + out.worlds.size();
        // The map is sorted, so items come out by folder name and not in the order of the
        // archive's entries.
        for (const auto& [folder, hasFiles] : folders) {
            if (IsIgnoredFolder(folder)) continue;
            if (manifests.count(folder)) {
                PackManifest manifest;
                if (!ReadManifest(reader, manifests[folder], where, manifest) ||
                    !AddPack(source, label, folder, manifest))
                    return false;
            } else if (levels.count(folder)) {
                AddWorld(source, label, folder, folder);
            } else {
                // A top folder that is no item may still serve to hold archives. "addons/a.mcpack"
                // is fine; "docs/readme.txt" or "addons/x/a.mcpack", one level too deep, refuses
                // the whole archive. When `nested` is false, a single file in such a folder is
                // enough to refuse.
                std::vector<size_t> under = EntriesUnder(reader, folder);
                bool onlyArchives = std::all_of(under.begin(), under.end(), [&](size_t i) {
                    return list[i].kind != ZipReader::Kind::File ||
                           (nested && IsNestedArchiveName(list[i].name) &&
                            Depth(list[i].name) == 1);
                });
                if (hasFiles && !onlyArchives)
                    return Refuse(Refusal::NoManifest,
                                  "the folder \"" + where + folder + "\" has no manifest.json");
            }
        }
        if (nested) {
            // Comes after the folders, so packs and worlds lying open in the archive stand before
            // those from nested ones.
            for (size_t i : inner) {
                const std::string& n = list[i].name;
                std::string top = n.find('/') == std::string::npos ? "" : n.substr(0, n.find('/'));
                // Uses the folders' findings: an archive directly inside a pack or world is one of
                // its files and was already taken with its entries.
                if ((!top.empty() && (manifests.count(top) || levels.count(top))) ||
                    IsIgnoredFolder(top))
                    continue;  // part of a pack or a world
                std::string why;
                int fd = reader.ExtractToTempFile(list[i], &why);
                if (fd < 0) return Refuse(Refusal::Failed, n + ": " + why);
                ZipReader::OpenError openError;
                auto child = ZipReader::OpenFd(fd, &why, limits.maxEntries, &openError);
                // Only too many entries count as a size problem; other failures to open mean the
                // file is not a usable archive.
                if (!child)
                    return Refuse(openError == ZipReader::OpenError::TooManyEntries
                                      ? Refusal::TooLarge
                                      : Refusal::NotAddon,
                                  n + ": " + why);
                out.readers.push_back(std::move(child));
                // Reads the archive just appended, by its index. Passing false ends the nesting
                // here: an archive inside this one is not opened.
                if (!Scan(out.readers.size() - 1, n, false)) return false;
            }
        }
        // Files at the root that mark no item, such as a readme, are passed over without
        // complaint, so an archive may get this far with nothing found.
        if (out.packs.size() + out.worlds.size() == before)
            return Refuse(Refusal::NotAddon,
                          where + "it holds no pack or world (no manifest.json or level.dat)");
        return true;
    }
};
}  // namespace

// Looks for the exact name, case included, and stops at the first file that has it. An empty
// result may mean a missing file, one that could not be read within `limit`, or an empty one.
std::string PackArchive::ReadItemFile(size_t source, const std::string& folder,
                                      const std::string& name, uint64_t limit) const {
    ZipReader& reader = Reader(source);
    std::string full = folder.empty() ? name : folder + "/" + name;
    for (const auto& e : reader.Entries()) {
        if (e.kind != ZipReader::Kind::File || e.name != full) continue;
        std::string text;
        if (reader.ReadAll(e, text, limit, nullptr)) return text;
        return "";
    }
    return "";
}

bool ReadPackArchive(const std::filesystem::path& path, PackArchive& out, std::string* error,
                     const PackLimits& limits) {
    // Clears what an earlier call left, as Scan only adds to the packs, worlds and total size.
    out = {};
    ZipReader::OpenError openError;
    auto reader = ZipReader::Open(path, error, limits.maxEntries, &openError);
    if (!reader) {
        out.refusal = openError == ZipReader::OpenError::TooManyEntries ? Refusal::TooLarge
                                                                        : Refusal::NotAddon;
        return false;
    }
    out.readers.push_back(std::move(reader));
    Reading reading{out, limits, error, 0, {}};
    std::string ext = LowerExtension(path.filename().string());
    // Only an archive not named as a single pack, world or template may hold others. The test is
    // on the file's name alone, in any case: "Set.zip" is searched for nested archives,
    // "Set.MCPACK" is not.
    if (!reading.Scan(0, "", ext != ".mcpack" && ext != ".mcworld" && ext != ".mctemplate")) {
        // Items and readers gathered before the refusal are dropped, so the caller gets the reason
        // and no half-read list.
        PackArchive failed;
        failed.refusal = out.refusal;
        out = std::move(failed);
        return false;
    }
    // A world opened as such keeps its file name when it names itself nowhere.
    if (out.worlds.size() == 1 && out.worlds[0].source == 0 && out.worlds[0].folder.empty() &&
        out.worlds[0].name == "World")
        out.worlds[0].name = path.stem().string();
    return true;
}

}  // namespace Game
