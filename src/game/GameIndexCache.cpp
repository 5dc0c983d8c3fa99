// The scan cache's file: a header naming the format and the game folder, each listed folder with
// its entries, and a checksum of all that. No path is stored: each follows from a folder's place
// and an entry's name, which must be a plain visible name, so a file that lies cannot point the
// index anywhere else.
#include <cstring>
#include <system_error>

#include "game/DurableFile.h"
#include "game/GameFile.h"
#include "game/GameIndex.h"
#include "game/ScanCacheData.h"

namespace fs = std::filesystem;

namespace Game {

namespace {
constexpr char magic[8] = {'v', 'a', 'n', 't', 'o', 'r', 'G', 'I'};
// Fields carry no tags in the file, so any change to what the writers below put out, or in which
// order, needs a new number here; otherwise an old file with a good checksum would be read into
// the wrong fields.
constexpr uint32_t formatVersion = 1;
// Written as the machine holds it: a file made under the opposite byte order reads back as
// 0x04030201 and is refused.
constexpr uint32_t byteOrder = 0x01020304;
constexpr uint64_t maxCacheBytes = 256u << 20;

// FileOfFolder also names files by this hash, so changing the mixing makes them be looked for
// under new names.
uint64_t Checksum(std::string_view data) {
    // Finds damage, not forgery: a word at a time, mixed as in FNV-1a.
    uint64_t h = 0xcbf29ce484222325ull;
    size_t i = 0;
    for (; i + 8 <= data.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, data.data() + i, 8);
        h = (h ^ word) * 0x100000001b3ull;
        // Multiplying carries bits only upwards; the shift brings the high ones back down, so the
        // top bits of a word can still reach the low half of the hash.
        h ^= h >> 29;
    }
    // The tail of up to 7 bytes goes in singly: 19 bytes are two words and then 3 bytes.
    for (; i < data.size(); ++i) h = (h ^ uint8_t(data[i])) * 0x100000001b3ull;
    return h;
}

// Appends each value to `data` in the machine's own layout, with no padding or tags between them.
// In gets them back by making the matching calls in the same order.
class Out {
public:
    std::string data;
    void U8(uint8_t v) { data.push_back(char(v)); }
    void U32(uint32_t v) { Raw(&v, sizeof v); }
    void U64(uint64_t v) { Raw(&v, sizeof v); }
    void I64(int64_t v) { Raw(&v, sizeof v); }
    void Str(std::string_view s) {
        U32(uint32_t(s.size()));
        data.append(s);
    }
    void Raw(const void* p, size_t n) { data.append(static_cast<const char*>(p), n); }

    void Stamp(const FileStamp& s) {
        U8(uint8_t(s.kind));
        U64(s.device);
        U64(s.inode);
        U64(s.size);
        I64(s.modified);
        I64(s.changed);
    }
    template <size_t N>
    void Head(const Inputs<N>& in) {
        U8(in.count);
        U8(in.trusted);
        for (uint8_t i = 0; i < in.count; ++i) {
            U8(uint8_t(in.at[i].file));
            Stamp(in.at[i].stamp);
        }
    }
    void Version(const PackVersion& v) {
        for (int part : v) U32(uint32_t(part));
    }
    void Entries(const std::vector<PackListEntry>& entries) {
        U32(uint32_t(entries.size()));
        for (const auto& e : entries) {
            Str(e.uuid);
            Version(e.version);
        }
    }
    void List(const PackListRead& list) {
        U8(uint8_t(list.status));
        Entries(list.entries);
        Str(list.error);
    }
};

// The counterpart of Out. The first bad read clears `ok`, and from then on reads give zeros or
// empty values without moving on, so a caller can read a whole record and check `ok` once at the
// end. Nothing that was read may be used while `ok` is false.
class In {
public:
    explicit In(std::string_view text) : p(text.data()), end(text.data() + text.size()) {}
    bool ok = true;
    bool AtEnd() const { return p == end; }

    uint8_t U8() {
        uint8_t v = 0;
        Raw(&v, 1);
        return v;
    }
    uint32_t U32() {
        uint32_t v = 0;
        Raw(&v, sizeof v);
        return v;
    }
    uint64_t U64() {
        uint64_t v = 0;
        Raw(&v, sizeof v);
        return v;
    }
    int64_t I64() {
        int64_t v = 0;
        Raw(&v, sizeof v);
        return v;
    }
    std::string Str() {
        uint32_t n = U32();
        if (!ok || size_t(end - p) < n) return Fail<std::string>();
        std::string s(p, n);
        p += n;
        return s;
    }
    // A count of items of at least `least` bytes each: never more than the bytes left allow.
    uint32_t Count(size_t least) {
        // Bounds the memory a damaged count can ask for: with 40 bytes left and items of at least
        // 16, a count of 2 passes and 3 fails. Failure gives 0, so a vector sized by it stays
        // empty.
        uint32_t n = U32();
        if (!ok || n > size_t(end - p) / least) return Fail<uint32_t>();
        return n;
    }
    bool Flag() {
        uint8_t v = U8();
        if (v > 1) ok = false;
        return v == 1;
    }
    template <class T>
    T Fail() {
        ok = false;
        return T{};
    }

    FileStamp Stamp() {
        FileStamp s;
        uint8_t kind = U8();
        // Other is taken to be the last kind; one added after it in the enum would be refused
        // here.
        if (kind > uint8_t(FileStamp::Kind::Other)) ok = false;
        s.kind = FileStamp::Kind(kind);
        s.device = U64();
        s.inode = U64();
        s.size = U64();
        s.modified = I64();
        s.changed = I64();
        return s;
    }
    template <size_t N>
    void Head(Inputs<N>& in) {
        in.count = U8();
        in.trusted = Flag();
        // Must come before the loop, which would otherwise write past the N slots of `at`.
        if (in.count > N) ok = false;
        for (uint8_t i = 0; i < in.count && ok; ++i) {
            uint8_t file = U8();
            if (file >= uint8_t(InputFile::Count)) ok = false;
            in.at[i].file = InputFile(file);
            in.at[i].stamp = Stamp();
        }
    }
    PackVersion Version() {
        PackVersion v{};
        for (int& part : v) part = int(U32());
        return v;
    }
    std::vector<PackListEntry> Entries() {
        // The least an entry takes: 4 bytes of uuid length and three version numbers of 4 bytes.
        std::vector<PackListEntry> entries(Count(4 + 12));
        for (auto& e : entries) {
            e.uuid = Str();
            e.version = Version();
        }
        return entries;
    }
    PackListRead List() {
        PackListRead list;
        uint8_t status = U8();
        if (status > uint8_t(PackListRead::Status::Damaged)) ok = false;
        list.status = PackListRead::Status(status);
        list.entries = Entries();
        list.error = Str();
        return list;
    }

private:
    void Raw(void* out, size_t n) {
        if (!ok || size_t(end - p) < n) {
            ok = false;
            return;
        }
        std::memcpy(out, p, n);
        p += n;
    }
    const char* p;
    const char* end;
};

// Pack, World and Template each come as a writer and a reader; a field added to one has to be
// added to the other at the same place.
void Pack(Out& out, const CachedPack& e) {
    out.Head(e.inputs);
    out.U8(e.isPack);
    out.Str(e.uuid);
    out.Version(e.version);
    out.Str(e.name);
    out.Entries(e.dependencies);
    out.Str(e.error);
}
void Pack(In& in, CachedPack& e) {
    in.Head(e.inputs);
    e.isPack = in.Flag();
    e.uuid = in.Str();
    e.version = in.Version();
    e.name = in.Str();
    e.dependencies = in.Entries();
    e.error = in.Str();
}
void World(Out& out, const CachedWorld& e) {
    out.Head(e.inputs);
    out.Str(e.name);
    out.U8(e.icon);
    out.I64(e.lastPlayed);
    out.List(e.behaviorPacks);
    out.List(e.resourcePacks);
}
void World(In& in, CachedWorld& e) {
    in.Head(e.inputs);
    e.name = in.Str();
    e.icon = in.Flag();
    e.lastPlayed = in.I64();
    e.behaviorPacks = in.List();
    e.resourcePacks = in.List();
}
void Template(Out& out, const CachedTemplate& e) {
    out.Head(e.inputs);
    out.Str(e.name);
    out.U8(e.icon);
}
void Template(In& in, CachedTemplate& e) {
    in.Head(e.inputs);
    e.name = in.Str();
    e.icon = in.Flag();
}

template <class Entry, class Fn>
void Folder(Out& out, const CachedFolder<Entry>& f, Fn entry) {
    // A folder that was not listed takes this one byte alone, and the reader stops after it as
    // well.
    out.U8(f.listed);
    if (!f.listed) return;
    out.Stamp(f.stamp);
    out.U8(f.trusted);
    out.U32(uint32_t(f.names.size()));
    for (size_t i = 0; i < f.names.size(); ++i) {
        out.Str(f.names[i]);
        entry(out, f.entries[i]);
    }
}

// Names must be plain, visible and in order: the scan walks them beside a fresh listing.
template <class Entry, class Fn>
void Folder(In& in, CachedFolder<Entry>& f, Fn entry) {
    f.listed = in.Flag();
    if (!f.listed) return;
    f.stamp = in.Stamp();
    f.trusted = in.Flag();
    // The least an item takes: 4 bytes of name length and the 2 bytes that open its entry's Head.
    uint32_t n = in.Count(4 + 2);
    f.names.resize(n);
    f.entries.resize(n);
    for (uint32_t i = 0; i < n && in.ok; ++i) {
        f.names[i] = in.Str();
        const std::string& name = f.names[i];
        // Strictly rising order also rules out a name listed twice: "a" after "a" fails just as
        // "a" after "b" does.
        if (!IsPlainFileName(name) || name[0] == '.' || (i > 0 && !(f.names[i - 1] < name)))
            in.ok = false;
        entry(in, f.entries[i]);
    }
}
}  // namespace

namespace {
// "PREFIX<hash of the folder>SUFFIX" in the cache folder.
fs::path FileOfFolder(const fs::path& cacheFolder, const fs::path& folder, std::string name,
                      const char* suffix) {
    static constexpr char hex[] = "0123456789abcdef";
    uint64_t h = Checksum(folder.native());
    // Sixteen digits, highest first and with leading zeros kept, so the name has a fixed length.
    // Two folders with the same hash would share a file; for the scan cache, the folder stored in
    // the header tells them apart.
    for (int shift = 60; shift >= 0; shift -= 4) name += hex[(h >> shift) & 15];
    return cacheFolder / (name + suffix);
}
}  // namespace

fs::path ScanCacheFile(const fs::path& cacheFolder, const fs::path& folder) {
    return FileOfFolder(cacheFolder, folder, "game-index-", ".bin");
}

fs::path SweptFoldersFile(const fs::path& cacheFolder, const fs::path& folder) {
    return FileOfFolder(cacheFolder, folder, "game-swept-", ".txt");
}

// The checksum covers the header as well as the body, and stands last so that the reader can cut
// it off by its length.
std::string ScanCacheFrame(const fs::path& folder, std::string_view body) {
    Out out;
    out.Raw(magic, sizeof magic);
    out.U32(formatVersion);
    out.U32(byteOrder);
    out.Str(folder.native());
    out.data.append(body);
    out.U64(Checksum(out.data));
    return std::move(out.data);
}

std::string ScanCacheBytes(const fs::path& folder, const ScanCache& cache) {
    Out out;
    static const ScanCache::Data empty;
    const ScanCache::Data& d = cache.data ? *cache.data : empty;
    // The number of pack folders is not stored: writer and reader both walk `packs` as
    // ScanCache::Data has it.
    for (const auto& f : d.packs) Folder(out, f, [](Out& o, const CachedPack& e) { Pack(o, e); });
    Folder(out, d.worlds, [](Out& o, const CachedWorld& e) { World(o, e); });
    Folder(out, d.templates, [](Out& o, const CachedTemplate& e) { Template(o, e); });
    out.U8(d.hasGlobal);
    if (d.hasGlobal) {
        out.Head(d.globalInputs);
        out.List(d.globalPacks);
    }
    return ScanCacheFrame(folder, out.data);
}

// Checks from the outside in: magic, version, checksum, folder, contents. The version comes before
// the checksum so that a file of another format is reported as that and not as damage.
bool ParseScanCache(std::string_view text, const fs::path& folder, ScanCache& cache,
                    std::string* why) {
    cache = ScanCache{};
    auto fail = [&](const char* what) {
        if (why) *why = what;
        return false;
    };
    // The magic, two 4-byte numbers and the 8-byte checksum make 24 bytes; the cuts below rely on
    // at least that many.
    if (text.size() < sizeof magic + 8 + 8 || std::memcmp(text.data(), magic, sizeof magic) != 0)
        return fail("not a game index cache");
    std::string_view body = text.substr(0, text.size() - 8);
    uint64_t sum;
    std::memcpy(&sum, text.data() + body.size(), 8);
    // Ends before the checksum, so AtEnd below means the contents were used up exactly.
    In in(body.substr(sizeof magic));
    if (in.U32() != formatVersion || in.U32() != byteOrder) return fail("of another version");
    if (sum != Checksum(body)) return fail("damaged");
    if (in.Str() != folder.native()) return fail("made for another game folder");
    // Filled apart and handed to `cache` only once everything has fitted, so a failure halfway
    // leaves no half-filled cache.
    auto d = std::make_unique<ScanCache::Data>();
    for (auto& f : d->packs) Folder(in, f, [](In& i, CachedPack& e) { Pack(i, e); });
    Folder(in, d->worlds, [](In& i, CachedWorld& e) { World(i, e); });
    Folder(in, d->templates, [](In& i, CachedTemplate& e) { Template(i, e); });
    d->hasGlobal = in.Flag();
    if (d->hasGlobal) {
        in.Head(d->globalInputs);
        d->globalPacks = in.List();
    }
    // A bad length, flag or name met while reading the folders is noticed only here; bytes left
    // over count as damage too.
    if (!in.ok || !in.AtEnd()) return fail("damaged");
    cache.data = std::move(d);
    return true;
}

bool SaveScanCache(const fs::path& file, const fs::path& folder, const ScanCache& cache,
                   std::string* error) {
    std::error_code ec;
    // The error code keeps this from throwing. Its outcome is not looked at, as the write's own
    // result is what the caller gets.
    fs::create_directories(file.parent_path(), ec);
    return WriteFileAtomic(file, ScanCacheBytes(folder, cache), false, error);
}

bool LoadScanCache(const fs::path& file, const fs::path& folder, ScanCache& cache,
                   std::string* error) {
    // Emptied here as well, since a read that fails never reaches ParseScanCache.
    cache = ScanCache{};
    std::string text, why;
    GameFileRead read = ReadGameFile(file, text, maxCacheBytes, error);
    if (read == GameFileRead::Missing && error) *error = file.string() + ": not there";
    if (read != GameFileRead::Ok) return false;
    if (ParseScanCache(text, folder, cache, &why)) return true;
    if (error) *error = file.string() + ": " + why;
    return false;
}

}  // namespace Game
