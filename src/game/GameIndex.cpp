/*
 * Reads a game folder's packs, worlds, templates and global pack list into a snapshot and keeps it
 * current on a background thread. ScanGameFolder reads through Scanner, which notes file stamps,
 * so ScanFolder can carry unchanged entries over from the previous ScanCache. GameIndex::Run loads
 * the saved cache, scans and publishes, then sleeps on an eventfd and inotify until a Refresh or a
 * relevant change calls for another scan. Callers get published snapshots as shared const
 * pointers, handed over under one mutex. Uuid lookups search byUuid, so IndexUuids must run once
 * `packs` is filled.
 */
#include "game/GameIndex.h"

#include "game/GameFolderChoice.h"
#include "game/ScanCacheData.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Game {

namespace {
// 1 MiB (1,048,576 bytes); ReadPack rejects a larger manifest, while one of exactly this size
// still passes.
constexpr uint64_t maxManifestBytes = 1 << 20;
// No error when exceeded: only the first 4 MiB are searched for the LastPlayed tag.
constexpr uint64_t maxLevelDatBytes = 4 << 20;
constexpr uint64_t maxListBytes = 64 << 20;


// Reads below one game folder by paths relative to a folder in it (no walk from / for each
// file), and notes the stamp of every file it looks at in the entry being read.
class Scanner {
public:
    // `start` is taken before anything is looked at, so Recent() judges each stamp against the
    // beginning of the scan. When the folder cannot be opened, root and base stay negative and
    // every later look finds nothing, which gives an empty snapshot instead of a failure.
    explicit Scanner(const fs::path& folder) : start(StampClockNow()) {
        root = base = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    ~Scanner() {
        // base is often the same descriptor as root; without the comparison it would be closed
        // twice.
        if (base != root && base >= 0) ::close(base);
        if (root >= 0) ::close(root);
    }
    // A copy would own the same two descriptors and close them a second time.
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;

    // Relative paths are taken from the folder `rel` of the game folder ("" = the game folder).
    void Enter(const std::string& rel) {
        // The folder entered before is given up first, but never root, which has to last as long
        // as the Scanner. If openat fails, base is -1 and reads find nothing until the next Enter.
        if (base != root && base >= 0) ::close(base);
        base = rel.empty() || root < 0 ? root : ::openat(root, rel.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }

    // What is looked at from now on is noted in `to` (null: nowhere).
    template <size_t N>
    void Begin(Inputs<N>* to) {
        // The pointers lead into the caller's entry, so that entry must not move before End().
        // ScanFolder sizes its entries vector beforehand for this reason.
        if (to) *to = Inputs<N>{};
        inputs = to ? to->at.data() : nullptr;
        count = to ? &to->count : nullptr;
        trusted = to ? &to->trusted : nullptr;
        capacity = N;
    }
    void End() { inputs = nullptr; }

    // Follows links, and gives a default stamp when the path cannot be looked at. `fromRoot` takes
    // `rel` from the game folder, whatever Enter() has chosen.
    FileStamp Stamp(const char* rel, bool fromRoot = false) const {
        struct stat st {};
        int at = fromRoot ? root : base;
        if (at < 0 || ::fstatat(at, rel, &st, 0) != 0) return {};
        return StampOf(st);
    }

    // Whether the files an entry of folder `dir` was read from are as they were.
    template <size_t N>
    bool Unchanged(const std::string& dir, const Inputs<N>& seen) {
        // Files that were absent when read are compared too, so a texts or icon file that appears
        // later makes the entry stale. `dir` must be relative to the same entered folder as when
        // the entry was read.
        for (uint8_t i = 0; i < seen.count; ++i)
            if (Stamp(Path(dir, seen.at[i].file)) != seen.at[i].stamp) return false;
        return true;
    }

    // At most `limit` bytes of a plain file; nullopt for anything else (a FIFO would block the
    // scan). Links are followed only with `followLinks`.
    std::optional<std::string> Read(const std::string& dir, InputFile file, uint64_t limit,
                                    bool followLinks = false, FileStamp* stampOut = nullptr) {
        // `rel` points into the shared `path` buffer and holds only until the next call of Path().
        const char* rel = Path(dir, file);
        // O_NONBLOCK lets the open of a FIFO without a writer return at once, and O_NOCTTY keeps a
        // terminal from becoming the controlling one. What was opened is then checked by fstat on
        // the descriptor, so the thing checked is the thing read.
        int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (followLinks ? 0 : O_NOFOLLOW);
        int fd = base < 0 ? -1 : ::openat(base, rel, flags);
        FileStamp stamp;
        std::optional<std::string> text;
        struct stat st {};
        if (fd < 0) {
            // Stamped by name, so the caller can tell a missing file from one that is there but
            // could not be opened. A link refused by O_NOFOLLOW gets its target's stamp here, with
            // no text.
            stamp = Stamp(rel);
        } else if (::fstat(fd, &st) == 0) {
            // Taken before the bytes are read: a write during the read then leaves the file with a
            // stamp unlike the noted one, and the next scan reads it again.
            stamp = StampOf(st);
            if (stamp.kind == FileStamp::Kind::File) {
                // The text is cut at `limit` without an error; callers that care compare
                // stampOut->size with the limit.
                text.emplace(size_t(std::min<uint64_t>(stamp.size, limit)), '\0');
                size_t got = 0;
                while (got < text->size()) {
                    ssize_t n = ::read(fd, text->data() + got, text->size() - got);
                    if (n < 0 && errno == EINTR) continue;
                    // The file may have shrunk since fstat; the resize below drops the bytes that
                    // never came.
                    if (n <= 0) break;
                    got += size_t(n);
                }
                text->resize(got);
            }
        }
        if (fd >= 0) ::close(fd);
        // Noted even when nothing could be read, since the absence of a file is part of what the
        // entry was built from.
        Note(file, stamp);
        if (stampOut) *stampOut = stamp;
        return text;
    }
    std::string ReadText(const std::string& dir, InputFile file, uint64_t limit) {
        return Read(dir, file, limit).value_or("");
    }

    bool IsFile(const std::string& dir, InputFile file) {
        FileStamp stamp = Stamp(Path(dir, file));
        Note(file, stamp);
        return stamp.kind == FileStamp::Kind::File;
    }

    // The real folders (not links) in `rel` of the game folder, by name, sorted; hidden names
    // (our temporary folders) are left out. `stamp` is the folder's as it was listed.
    std::vector<std::string> Subfolders(const std::string& rel, FileStamp& stamp, bool& fresh) {
        std::vector<std::string> names;
        int fd = root < 0 ? -1 : ::openat(root, rel.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            if (fd >= 0) ::close(fd);
            // A missing folder keeps the stamp of its absence, so the next scan finds it unchanged
            // and reuses the empty list of names. `fresh` tells whether the stamp is old enough to
            // rely on.
            stamp = Stamp(rel.c_str(), true);
            fresh = !Recent(stamp);
            return names;
        }
        // Stamped before the listing, so that an entry added meanwhile changes the folder's stamp
        // against this one and the folder is listed again.
        stamp = StampOf(st);
        fresh = !Recent(stamp);
        // From here the DIR owns fd, and closedir closes it; only a failed fdopendir leaves that
        // to us.
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return names;
        }
        while (dirent* e = ::readdir(dir)) {
            if (e->d_name[0] == '.') continue;
            bool folder = e->d_type == DT_DIR;
            // Some filesystems do not fill in d_type, so the entry itself is asked, without
            // following a link.
            if (e->d_type == DT_UNKNOWN) {
                struct stat entry {};
                folder = ::fstatat(fd, e->d_name, &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
                         S_ISDIR(entry.st_mode);
            }
            if (folder) names.emplace_back(e->d_name);
        }
        ::closedir(dir);
        // ScanFolder walks the old and new names side by side and relies on this order.
        std::sort(names.begin(), names.end());
        return names;
    }

    bool Recent(const FileStamp& stamp) const { return StampIsRecent(stamp, start); }

private:
    const char* Path(const std::string& dir, InputFile file) {
        path.assign(dir);
        if (!path.empty()) path += '/';
        path += InputFileName(file);
        return path.c_str();
    }
    void Note(InputFile file, const FileStamp& stamp) {
        if (!inputs) return;
        // More files than the entry has room for: one of them would go unchecked, so the entry is
        // marked to be read anew on the next scan.
        if (*count == capacity) {
            *trusted = false;
            return;
        }
        inputs[(*count)++] = {file, stamp};
        // A file changed this close to the scan could change again and keep the same stamp, so a
        // match later would prove nothing.
        if (Recent(stamp)) *trusted = false;
    }

    int root = -1;
    int base = -1;
    int64_t start = 0;
    Input* inputs = nullptr;
    uint8_t* count = nullptr;
    bool* trusted = nullptr;
    size_t capacity = 0;
    std::string path;
};

// Drops a UTF-8 byte order mark and everything from the first CR or LF on; an empty text stays
// empty.
std::string FirstLine(std::string text) {
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    auto end = text.find_first_of("\r\n");
    if (end != std::string::npos) text.resize(end);
    return text;
}

// Takes an array of exactly three integers, or a string that starts with three dotted numbers:
// "1.20.3" gives {1, 20, 3}, and text after the third number is ignored. "1.20" yields two
// conversions and is refused.
bool ParseVersion(const nlohmann::json& v, PackVersion& out) {
    if (v.is_array() && v.size() == 3) {
        for (size_t i = 0; i < 3; ++i) {
            if (!v[i].is_number_integer()) return false;
            out[i] = v[i].get<int>();
        }
        return true;
    }
    if (v.is_string()) {
        int a = 0, b = 0, c = 0;
        if (std::sscanf(v.get<std::string>().c_str(), "%d.%d.%d", &a, &b, &c) != 3) return false;
        out = {a, b, c};
        return true;
    }
    return false;
}

// "pack.name" style names are keys into the pack's own texts.
std::string TranslatedName(Scanner& scan, const std::string& dir, const std::string& name) {
    // Only a name with a dot and no space is looked up; "My Pack" comes back as it is, without the
    // texts file being opened or noted.
    if (name.find(' ') != std::string::npos || name.find('.') == std::string::npos) return name;
    std::istringstream lines(scan.ReadText(dir, InputFile::Texts, 256 * 1024));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, name.size() + 1, name + "=") != 0) continue;
        // For the key "pack.name" the first 10 characters are skipped, so "pack.name=Better
        // Trees", a tab, "## note" gives "Better Trees". Text after a tab is a comment, and a
        // trailing CR or spaces go as well. An empty value falls back to the key.
        std::string value = line.substr(name.size() + 1);
        auto comment = value.find('\t');
        if (comment != std::string::npos) value.resize(comment);
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
        return value.empty() ? name : value;
    }
    return name;
}

// Fills an empty entry in one of three ways: no manifest leaves it blank, a bad one sets only
// `error`, a good one sets isPack and the rest. The blank and the failed results are cached too,
// so they cost no new read until the manifest's stamp changes.
void ReadPack(Scanner& scan, const std::string& dir, CachedPack& out) {
    FileStamp stamp;
    std::optional<std::string> text =
        scan.Read(dir, InputFile::Manifest, maxManifestBytes, false, &stamp);
    if (stamp.kind != FileStamp::Kind::File) return;  // a folder that is no pack
    IndexedPack pack;
    // Tested on the full size, since the text was already cut at the limit and would fail as
    // broken JSON with a misleading message.
    if (stamp.size > maxManifestBytes) {
        out.error = "too large for a manifest";
    } else if (ParseIndexedManifest(text.value_or(""), pack, &out.error)) {
        out.isPack = true;
        out.uuid = std::move(pack.uuid);
        out.version = pack.version;
        out.name = TranslatedName(scan, dir, pack.name);
        out.dependencies = std::move(pack.dependencies);
    }
}

// Seconds since the Unix epoch, the unit in which ReadWorld uses LevelDatLastPlayed; 0 when db/
// has no files.
int64_t NewestDbFile(const fs::path& world) {
    std::optional<FileTime> newest = NewestFileIn(world / "db");
    if (!newest) return 0;
    auto sys = std::chrono::file_clock::to_sys(*newest);
    return std::chrono::duration_cast<std::chrono::seconds>(sys.time_since_epoch()).count();
}

// `where` is the list's folder, for the message.
PackListRead ReadList(Scanner& scan, const fs::path& where, const std::string& dir,
                      InputFile file) {
    FileStamp stamp;
    std::optional<std::string> text = scan.Read(dir, file, maxListBytes, true, &stamp);
    // A missing list is an ordinary empty one. Whatever exists but cannot be read as a plain file
    // is Damaged, so that it is not mistaken for a list without packs.
    if (stamp.kind == FileStamp::Kind::Absent) return {};
    PackListRead list;
    if (!text) {
        list.status = PackListRead::Status::Damaged;
        list.error = "not a plain file one can read";
    } else if (stamp.size > maxListBytes) {
        // A list cut at the limit is not parsed, as its missing tail could hold further packs.
        list.status = PackListRead::Status::Damaged;
        list.error = "too large";
    } else {
        list = ParsePackList(*text);
    }
    if (!list.Ok())
        list.error = (where / InputFileName(file)).string() + " is damaged (" + list.error + ")";
    return list;
}

void ReadWorld(Scanner& scan, const fs::path& where, const std::string& dir, CachedWorld& world) {
    world.name = FirstLine(scan.ReadText(dir, InputFile::LevelName, 4096));
    world.icon = scan.IsFile(dir, InputFile::WorldIcon);
    world.lastPlayed = LevelDatLastPlayed(scan.ReadText(dir, InputFile::LevelDat, maxLevelDatBytes));
    if (world.lastPlayed == 0) {
        world.lastPlayed = NewestDbFile(where);
        // Note() never raises `trusted` again, so this holds through the two list reads below, and
        // the world is read anew on every scan until level.dat gives a time.
        world.inputs.trusted = false;  // the database's files have no stamps here
    }
    world.behaviorPacks = ReadList(scan, where, dir, InputFile::BehaviorList);
    world.resourcePacks = ReadList(scan, where, dir, InputFile::ResourceList);
}

// The name comes from the manifest, else from levelname.txt; if both give nothing it stays empty
// and ScanGameFolder shows the folder's name. A broken manifest is not reported, hence the null
// error.
void ReadTemplate(Scanner& scan, const std::string& dir, CachedTemplate& t) {
    IndexedPack manifest;
    if (ParseIndexedManifest(scan.ReadText(dir, InputFile::Manifest, maxManifestBytes), manifest,
                             nullptr))
        t.name = TranslatedName(scan, dir, manifest.name);
    if (t.name.empty()) t.name = FirstLine(scan.ReadText(dir, InputFile::LevelName, 4096));
    t.icon = scan.IsFile(dir, InputFile::WorldIcon);
}

// One listed folder: its names, each entry taken from `old` while its files match, read anew
// otherwise, and handed to `use` in name order.
template <class Entry, class ReadFn, class UseFn>
size_t ScanFolder(Scanner& scan, const std::string& rel, CachedFolder<Entry>* old,
                  CachedFolder<Entry>& next, ReadFn read, UseFn use) {
    // Counts the listing and each entry read anew. Run saves the cache only when the total is
    // above 0.
    size_t fresh = 0;
    FileStamp stamp = scan.Stamp(rel.c_str(), true);
    // An equal stamp means no entry was added, removed or renamed, so the old names still hold. It
    // says nothing about files inside the entries, which refresh() checks one by one.
    bool same = old && old->listed && old->trusted && stamp == old->stamp;
    if (same) {
        next.names = std::move(old->names);
        next.stamp = stamp;
        next.trusted = true;
    } else {
        next.names = scan.Subfolders(rel, next.stamp, next.trusted);
        ++fresh;
    }
    next.listed = true;
    // The entries' paths are relative to this folder, so it must be entered before the first
    // Unchanged() or read.
    if (!next.names.empty()) scan.Enter(rel);
    auto refresh = [&](const std::string& name, Entry& entry, bool kept) {
        if (!kept || !entry.inputs.trusted || !scan.Unchanged(name, entry.inputs)) {
            // Cleared first, so nothing of a stale entry survives where the new read leaves a
            // field alone.
            entry = Entry{};
            scan.Begin(&entry.inputs);
            read(name, entry);
            scan.End();
            ++fresh;
        }
        // `name` and `entry` already lie in their final place in `next`, and ScanGameFolder keeps
        // pointers to both after this call.
        use(name, entry);
    };
    if (same) {
        // The entries stay where they are; only those whose files changed are read again.
        next.entries = std::move(old->entries);
        for (size_t i = 0; i < next.names.size(); ++i) refresh(next.names[i], next.entries[i], true);
    } else {
        // Sized once before any entry is read, because the Scanner and `use` hold addresses inside
        // it.
        next.entries.resize(next.names.size());
        // `j` only moves forward, as both lists are sorted. With old names A, C and new names A,
        // B, C: A matches at j = 0, B moves j on to C and finds no match, so it is read, and C
        // then takes its old entry.
        size_t j = 0;
        for (size_t i = 0; i < next.names.size(); ++i) {
            const std::string& name = next.names[i];
            bool kept = false;
            if (old && old->listed) {
                while (j < old->names.size() && old->names[j] < name) ++j;
                if (j < old->names.size() && old->names[j] == name) {
                    next.entries[i] = std::move(old->entries[j]);
                    kept = true;
                }
            }
            refresh(name, next.entries[i], kept);
        }
    }
    // Back to the game folder: the global list is read after the last ScanFolder by the path
    // "minecraftpe/...", which starts there.
    scan.Enter("");
    return fresh;
}
}  // namespace

// There is no default label: an InputFile added without a case of its own would get the global
// list's name.
const char* InputFileName(InputFile file) {
    switch (file) {
        case InputFile::Manifest:
            return "manifest.json";
        case InputFile::Texts:
            return "texts/en_US.lang";
        case InputFile::LevelName:
            return "levelname.txt";
        case InputFile::WorldIcon:
            return "world_icon.jpeg";
        case InputFile::LevelDat:
            return "level.dat";
        case InputFile::BehaviorList:
            return "world_behavior_packs.json";
        case InputFile::ResourceList:
            return "world_resource_packs.json";
        case InputFile::GlobalList:
        case InputFile::Count:
            break;
    }
    return "global_resource_packs.json";
}

// Defaulted here rather than in the class, where Data is a complete type, as destroying an owned
// Data needs.
ScanCache::ScanCache() = default;
ScanCache::~ScanCache() = default;
ScanCache::ScanCache(ScanCache&&) noexcept = default;
ScanCache& ScanCache::operator=(ScanCache&&) noexcept = default;

// Returns false with the reason in `error`, when one is given, for anything without a header, a
// uuid that is not empty and a valid version. A missing name is accepted and left empty. Uuids are
// stored in lower case, the form in which lookups compare them.
bool ParseIndexedManifest(std::string_view text, IndexedPack& out, std::string* error) {
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.remove_prefix(3);
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    // The last two arguments turn exceptions off, so bad JSON comes back as a discarded value, and
    // let comments in the manifest pass.
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false, true);
    if (doc.is_discarded() || !doc.is_object()) return fail("not valid JSON");
    auto header = doc.find("header");
    if (header == doc.end() || !header->is_object()) return fail("no header");
    auto uuid = header->find("uuid");
    if (uuid == header->end() || !uuid->is_string() || uuid->get<std::string>().empty())
        return fail("no uuid in the header");
    auto version = header->find("version");
    if (version == header->end() || !ParseVersion(*version, out.version))
        return fail("no valid version in the header");
    out.uuid = LowerUuid(uuid->get<std::string>());
    auto name = header->find("name");
    out.name = name != header->end() && name->is_string() ? name->get<std::string>() : "";
    out.dependencies.clear();
    auto deps = doc.find("dependencies");
    if (deps != doc.end() && deps->is_array()) {
        for (const auto& d : *deps) {
            // Script modules are named, not packs; only uuids name packs.
            auto id = d.is_object() ? d.find("uuid") : d.end();
            if (!d.is_object() || id == d.end() || !id->is_string()) continue;
            PackListEntry dep{LowerUuid(id->get<std::string>()), {}};
            // A dependency without a version is still kept, with the default one; the uuid is what
            // Dependents() matches.
            if (auto v = d.find("version"); v != d.end()) ParseVersion(*v, dep.version);
            out.dependencies.push_back(std::move(dep));
        }
    }
    return true;
}

int64_t LevelDatLastPlayed(std::string_view bytes) {
    // A long tag (type 4) named "LastPlayed": type, name length (2 bytes), name, 8-byte value.
    static constexpr std::string_view tag("\x04\x0a\x00LastPlayed", 13);
    // The tag is 13 bytes: the type, a length of 10 with its low byte first, and ten letters. Its
    // string_view has an explicit length because the zero byte would otherwise end it early.
    size_t at = bytes.find(tag);
    if (at == std::string_view::npos || at + tag.size() + 8 > bytes.size()) return 0;
    uint64_t v = 0;
    // The value is stored low byte first, so it is built from byte 7 down to byte 0. Bytes 80 51
    // 01 followed by five zeros give 0x15180, or 86400 seconds.
    for (int i = 7; i >= 0; --i) v = (v << 8) | uint8_t(bytes[at + tag.size() + size_t(i)]);
    int64_t seconds = int64_t(v);
    return seconds > 0 ? seconds : 0;
}

// Works without a cache too. With one, entries are moved out of the old data into `next`, which
// replaces it at the end, so the cache must not be used by anyone else during the scan.
GameSnapshot ScanGameFolder(const fs::path& folder, ScanCache* cache, bool withWorlds) {
    GameSnapshot s;
    s.folder = folder;
    Scanner scan(folder);
    ScanCache::Data* old = cache && cache->data ? cache->data.get() : nullptr;
    auto next = std::make_unique<ScanCache::Data>();
    size_t fresh = 0;
    // The position in this array is also the kind's slot in the cache's `packs`, so reordering it
    // would pair a kind with another kind's old entries.
    const PackKind kinds[] = {PackKind::Resources, PackKind::Behavior, PackKind::Skins};
    // Each pack is made once, in its final place: sorting the made packs would move thousands.
    struct Found {
        PackKind kind;
        const std::string* name;
        const CachedPack* entry;
        const fs::path* kindPath;
    };
    // Holds only pointers into next->packs and kindPaths, which stay put until the packs are built
    // below.
    std::vector<Found> found;
    fs::path kindPaths[3];
    for (size_t k = 0; k < 3; ++k) {
        PackKind kind = kinds[k];
        std::string kindFolder = PackKindFolder(kind);
        kindPaths[k] = folder / kindFolder;
        fresh += ScanFolder(
            scan, kindFolder, old ? &old->packs[k] : nullptr, next->packs[k],
            [&](const std::string& dir, CachedPack& e) { ReadPack(scan, dir, e); },
            [&](const std::string& name, const CachedPack& e) {
                if (!e.error.empty())
                    s.damaged.push_back((kindPaths[k] / name / "manifest.json").string() + ": " + e.error);
                if (e.isPack) found.push_back({kind, &name, &e, &kindPaths[k]});
            });
    }
    // Stable, so packs of one kind with equal names stay in the order of their folder names.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.kind != b.kind ? a.kind < b.kind : a.entry->name < b.entry->name;
    });
    s.packs.resize(found.size());
    for (size_t i = 0; i < found.size(); ++i) {
        std::string base;
        const CachedPack& e = *found[i].entry;
        IndexedPack& p = s.packs[i];
        p.uuid = e.uuid;
        p.version = e.version;
        p.name = e.name;
        p.kind = found[i].kind;
        // Whole strings: cheaper than appending to a path, for thousands of packs.
        base.assign(found[i].kindPath->native()).append("/").append(*found[i].name);
        p.folder = GamePath(std::move(base));
        p.dependencies = e.dependencies;
    }
    // Needs `packs` in its final order, because byUuid stores positions in it.
    s.IndexUuids();

    fs::path worlds = folder / "minecraftWorlds";
    s.worldsRead = withWorlds;
    if (!withWorlds) {
        // The worlds' old entries are carried along unread, so a later scan with worlds still
        // profits from them.
        if (old) next->worlds = std::move(old->worlds);
    } else {
        fresh += ScanFolder(
            scan, "minecraftWorlds", old ? &old->worlds : nullptr, next->worlds,
            [&](const std::string& name, CachedWorld& e) { ReadWorld(scan, worlds / name, name, e); },
            [&](const std::string& name, const CachedWorld& e) {
                IndexedWorld& w = s.worlds.emplace_back();
                w.id = name;
                // The fallback goes only into the snapshot; the cached entry keeps its empty name.
                w.name = e.name.empty() ? name : e.name;
                w.folder = GamePath(worlds.native() + '/' + name);
                if (e.icon) w.icon = GamePath(w.folder.string() + "/world_icon.jpeg");
                w.lastPlayed = e.lastPlayed;
                w.behaviorPacks = e.behaviorPacks;
                w.resourcePacks = e.resourcePacks;
            });
        // Most recently played first, equal times in folder name order. Only the snapshot is
        // sorted: the cached entries must stay parallel to their names.
        std::stable_sort(s.worlds.begin(), s.worlds.end(),
                         [](const auto& a, const auto& b) { return a.lastPlayed > b.lastPlayed; });
    }

    fs::path templates = folder / "world_templates";
    fresh += ScanFolder(
        scan, "world_templates", old ? &old->templates : nullptr, next->templates,
        [&](const std::string& dir, CachedTemplate& e) { ReadTemplate(scan, dir, e); },
        [&](const std::string& name, const CachedTemplate& e) {
            IndexedTemplate& t = s.templates.emplace_back();
            t.id = name;
            t.name = e.name.empty() ? name : e.name;
            t.folder = GamePath(templates.native() + '/' + name);
            if (e.icon) t.icon = GamePath(t.folder.string() + "/world_icon.jpeg");
        });

    next->hasGlobal = true;
    // The same test as for a folder's entry: the old list serves while its stamp is trusted and
    // unchanged.
    if (old && old->hasGlobal && old->globalInputs.trusted &&
        scan.Unchanged("minecraftpe", old->globalInputs)) {
        next->globalInputs = old->globalInputs;
        next->globalPacks = std::move(old->globalPacks);
    } else {
        scan.Begin(&next->globalInputs);
        next->globalPacks = ReadList(scan, folder / "minecraftpe", "minecraftpe", InputFile::GlobalList);
        scan.End();
        ++fresh;
    }
    // Copied before `next` is moved into the cache.
    s.globalPacks = next->globalPacks;
    if (cache) {
        cache->data = std::move(next);
        cache->read = fresh;
    }
    return s;
}

// Sorts positions rather than packs, so `packs` keeps its order by kind and name while FindLower
// can use a binary search. Any change to `packs` afterwards makes the positions wrong until this
// runs again.
void GameSnapshot::IndexUuids() {
    byUuid.resize(packs.size());
    for (size_t i = 0; i < packs.size(); ++i) byUuid[i] = uint32_t(i);
    // Stable: of two packs with one uuid, the first in `packs` is found.
    std::stable_sort(byUuid.begin(), byUuid.end(),
                     [&](uint32_t a, uint32_t b) { return packs[a].uuid < packs[b].uuid; });
}

namespace {
// lower_bound stops at the first position whose uuid is not smaller, which may belong to another
// uuid or be the end, hence the second check.
const IndexedPack* FindLower(const GameSnapshot& s, std::string_view uuid) {
    auto it = std::lower_bound(s.byUuid.begin(), s.byUuid.end(), uuid,
                               [&](uint32_t i, std::string_view u) { return s.packs[i].uuid < u; });
    return it != s.byUuid.end() && s.packs[*it].uuid == uuid ? &s.packs[*it] : nullptr;
}
}  // namespace

// Tries the uuid as given and makes a lower-case copy only when that fails. The pointer leads into
// this snapshot, so the caller must keep the snapshot alive while using it.
const IndexedPack* GameSnapshot::Find(std::string_view uuid) const {
    if (const IndexedPack* p = FindLower(*this, uuid)) return p;
    return FindLower(*this, LowerUuid(std::string(uuid)));
}

// The uuid must already be in lower case; unlike in Find, one with capitals is simply not found.
bool GameSnapshot::Has(std::string_view lowerUuid) const {
    return FindLower(*this, lowerUuid) != nullptr;
}

// An id beats a name, even when a world with that name comes earlier. Of several worlds with one
// name, the first in `worlds` is returned, which after a scan is the one played last.
const IndexedWorld* GameSnapshot::FindWorld(const std::string& idOrName) const {
    for (const auto& w : worlds)
        if (w.id == idOrName) return &w;
    for (const auto& w : worlds)
        if (w.name == idOrName) return &w;
    return nullptr;
}


std::vector<const IndexedWorld*> GameSnapshot::WorldsUsing(const std::string& uuid) const {
    std::string lower = LowerUuid(uuid);
    std::vector<const IndexedWorld*> found;
    for (const auto& w : worlds)
        if (w.behaviorPacks.Lists(lower) || w.resourcePacks.Lists(lower)) found.push_back(&w);
    return found;
}

std::vector<const IndexedPack*> GameSnapshot::Dependents(const std::string& uuid) const {
    std::string lower = LowerUuid(uuid);
    std::vector<const IndexedPack*> found;
    for (const auto& p : packs) {
        // Skips the pack itself and any further copy with the same uuid.
        if (p.uuid == lower) continue;
        if (std::any_of(p.dependencies.begin(), p.dependencies.end(),
                        [&](const PackListEntry& d) { return d.uuid == lower; }))
            found.push_back(&p);
    }
    return found;
}

bool GameSnapshot::GloballyOn(const std::string& uuid) const {
    return globalPacks.Lists(LowerUuid(uuid));
}

// --- the following thread ---

GameIndex::GameIndex(std::function<void()> changed_, fs::path cacheFolder_)
    : changed(std::move(changed_)), cacheFolder(std::move(cacheFolder_)) {
    // Non-blocking, so neither a wake-up write nor the thread's read can hang on it.
    wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

GameIndex::~GameIndex() {
    Stop();
    if (wakeFd >= 0) ::close(wakeFd);
}

// Waits for a scan in progress to finish, as scans do not check `stopping`. It must not be called
// from the `changed` callback, which runs on this thread: the thread would be joining itself. The
// same goes for Follow, which calls it.
void GameIndex::Stop() {
    if (!thread.joinable()) return;
    stopping = true;
    uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(wakeFd, &one, sizeof one);
    thread.join();
    // Lowered only after the join; otherwise the old thread could miss it, or the next one would
    // end right after its first scan.
    stopping = false;
}

// Until the new thread publishes, Snapshot() still returns the former folder's snapshot, whose
// `folder` tells which one it is. Generations go on counting across folders.
void GameIndex::Follow(const fs::path& folder) {
    Stop();
    thread = std::thread([this, folder] { Run(folder); });
}

// The lock covers only the copying of the pointer. A snapshot once handed out is const and lives
// on after a newer one takes its place.
std::shared_ptr<const GameSnapshot> GameIndex::Snapshot() const {
    std::lock_guard lock(mutex);
    return current;
}

void GameIndex::WantWorlds() {
    // Only the call that first raises the flag asks for a scan; Run reads the flag at the start of
    // each scan.
    if (!wantWorlds.exchange(true)) Refresh();
}

void GameIndex::Refresh() {
    // Set before the write, so the woken thread finds it. Several calls before the thread looks
    // end in one scan.
    refresh = true;
    uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(wakeFd, &one, sizeof one);
}

std::shared_ptr<const GameSnapshot> GameIndex::WaitNewer(uint64_t after,
                                                         std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex);
    // On a timeout the current snapshot is returned all the same, which may be null or no newer
    // than `after`; the caller has to check.
    published.wait_for(lock, timeout, [&] { return current && current->generation > after; });
    return current;
}

std::shared_ptr<const GameSnapshot> GameIndex::WaitWorlds(std::chrono::milliseconds timeout) {
    WantWorlds();
    std::unique_lock lock(mutex);
    // After a timeout the result may be null or still lack its worlds, which worldsRead tells.
    published.wait_for(lock, timeout, [&] { return current && current->worldsRead; });
    return current;
}

void GameIndex::Publish(GameSnapshot snapshot) {
    {
        std::lock_guard lock(mutex);
        snapshot.generation = ++generation;
        current = std::make_shared<const GameSnapshot>(std::move(snapshot));
    }
    // Both happen outside the lock, so that `changed` can call Snapshot() without deadlocking on
    // the mutex. It runs on the following thread and holds up the next scan while it does.
    published.notify_all();
    if (changed) changed();
}

namespace {
// Watches do not reach into subfolders, so the game's steady writes in a world's db/ raise no
// events here, while a write to its level.dat does.
constexpr uint32_t folderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
// Files whose writes matter: the lists, level names and pictures, options.txt.
constexpr uint32_t fileEvents = folderEvents | IN_CLOSE_WRITE;

// The folders an index follows: the kind folders, the worlds and each world, minecraftpe, the
// templates, and the game folder itself (for those of them made later).
class Watches {
public:
    explicit Watches(int fd_) : fd(fd_) {}
    void Update(const fs::path& folder, const GameSnapshot& s) {
        // Called after every scan as well, to take in new worlds and folders; adding a folder
        // already watched returns the same descriptor. A folder that does not exist yet fails
        // quietly, and its creation is reported by the watch on the game folder.
        Add(folder, folderEvents | IN_ONLYDIR, true);
        for (const char* sub : {"resource_packs", "behavior_packs", "skin_packs", "world_templates"})
            Add(folder / sub, folderEvents | IN_ONLYDIR, false);
        Add(folder / "minecraftpe", fileEvents | IN_ONLYDIR, false);
        Add(folder / "minecraftWorlds", folderEvents | IN_ONLYDIR, false);
        for (const auto& w : s.worlds) Add(w.folder, fileEvents | IN_ONLYDIR, false);
        // Pack folders themselves are not watched: installers (ours, the game's, other tools)
        // replace a pack's folder, which its kind folder sees, and 2,000 more watches cost more
        // at every start than an edit in place of a manifest is worth.
    }
    // The root's own files (our lock file) are no news.
    bool Matters(const inotify_event& e) const {
        // Events were lost, so a scan is the only way to know. This comes first because an
        // overflow has wd -1, which is also rootWd before the game folder is watched.
        if (e.mask & IN_Q_OVERFLOW) return true;
        if (e.wd == rootWd) return (e.mask & IN_ISDIR) || (e.mask & (IN_DELETE_SELF | IN_MOVE_SELF));
        if (e.len && e.name[0] == '.') return false;  // temporary files and folders
        return true;
    }

private:
    void Add(const fs::path& dir, uint32_t mask, bool root) {
        int wd = ::inotify_add_watch(fd, dir.c_str(), mask);
        if (wd >= 0 && root) rootWd = wd;
    }
    int fd;
    int rootWd = -1;
};
}  // namespace

void GameIndex::Run(fs::path folder) {
    int inotifyFd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    Watches watches(inotifyFd);
    ScanCache cache;
    fs::path cacheFile;
    if (!cacheFolder.empty()) {
        cacheFile = ScanCacheFile(cacheFolder, folder);
        LoadScanCache(cacheFile, folder, cache);  // a bad one is read anew, as if there were none
    }
    // Watches are updated before Publish, which takes the snapshot away by move. The cache is
    // saved last, so nobody waiting for a snapshot waits for the disk.
    auto scan = [&] {
        GameSnapshot s = ScanGameFolder(folder, &cache, wantWorlds);
        if (inotifyFd >= 0) watches.Update(folder, s);
        Publish(std::move(s));
        // A cache that could not be kept costs the next start a full scan, nothing more.
        if (!cacheFile.empty() && cache.read > 0) SaveScanCache(cacheFile, folder, cache);
    };
    if (inotifyFd >= 0) watches.Update(folder, GameSnapshot{});  // before the scan: miss nothing
    scan();
    // Aligned because the events are read in place. A read returns whole events, each followed by
    // a name of e->len bytes, so the step to the next one includes both.
    alignas(inotify_event) char buffer[16 * 1024];
    while (!stopping) {
        // Built anew each round, so after an interrupted poll revents is 0 and the round does
        // nothing. Without inotify only the wake-up descriptor is polled, and scans happen on
        // request alone.
        pollfd fds[2] = {{wakeFd, POLLIN, 0}, {inotifyFd, POLLIN, 0}};
        if (::poll(fds, inotifyFd >= 0 ? 2 : 1, -1) < 0 && errno != EINTR) break;
        bool dirty = false;
        if (fds[0].revents & POLLIN) {
            uint64_t n;
            [[maybe_unused]] auto r = ::read(wakeFd, &n, sizeof n);
            if (stopping) break;
            // Cleared after the descriptor was read: a Refresh that comes later writes again and
            // wakes the next round, so none is lost. A wake-up without the flag starts no scan.
            dirty = refresh.exchange(false);
        }
        // Drain, then wait for a quiet moment: an install or the game writes many files at once.
        for (bool more = inotifyFd >= 0 && (fds[1].revents & POLLIN); more;) {
            ssize_t len;
            while ((len = ::read(inotifyFd, buffer, sizeof buffer)) > 0) {
                for (char* p = buffer; p < buffer + len;) {
                    auto* e = reinterpret_cast<inotify_event*>(p);
                    dirty = dirty || watches.Matters(*e);
                    p += sizeof(inotify_event) + e->len;
                }
            }
            pollfd quiet = {inotifyFd, POLLIN, 0};
            // The loop ends after 50 ms without events. An install writing a file every 20 ms for
            // two seconds thus leads to one scan, about 50 ms after the last file.
            more = ::poll(&quiet, 1, 50) > 0 && !stopping;
        }
        if (dirty && !stopping) scan();
    }
    if (inotifyFd >= 0) ::close(inotifyFd);
}

}  // namespace Game
