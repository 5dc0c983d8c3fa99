#pragma once
// The remote catalogue's files, read and checked: the signed entry file that names the current
// index (and the diffs from earlier versions), the index itself and its diffs. Their format is
// docs/catalogue-format.md.
//
// An index of a hundred thousand entries is held compactly: every text of every entry lies in
// one arena, and descriptions are not held at all; they are read back from the stored index file
// (ReadDescription) when a page shows them. Entries that break a rule are left out and counted;
// only a file that is not an index at all fails as a whole.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantor::Catalogue {

constexpr int FormatVersion = 1;
// Index languages, in the translation table's column order; a missing one falls back to "en".
constexpr std::array<const char*, 6> Languages = {"en", "es", "pt-BR", "ru", "de", "fr"};
int LanguageIndex(std::string_view code);  // -1 for a language we do not ship

struct Limits {
    uint64_t maxEntryFileBytes = 1u << 20;
    uint64_t maxIndexBytes = 1ull << 30;
    size_t maxDepth = 16;
    size_t maxEntries = 1'000'000;
};

struct FileRef {
    std::string name;  // relative to the entry file's folder
    uint64_t size = 0;
    std::string sha256;  // lower-case hex
};

struct EntryFile {
    int format = 0;
    int64_t version = 0;
    int64_t published = 0;
    FileRef index;
    struct Diff {
        int64_t from = 0;
        FileRef file;
    };
    std::vector<Diff> diffs;

    const Diff* DiffFrom(int64_t version) const;
};

std::optional<EntryFile> ParseEntryFile(std::string_view text, const Limits& limits,
                                        std::string* error);

// Fixed-size records, either owned or read in place from a mapped compact copy (kept alive by
// the index holding it): a start then neither copies nor allocates anything per entry.
template <class T>
class Column {
public:
    size_t size() const { return mapped ? mappedSize : owned.size(); }
    bool empty() const { return size() == 0; }
    const T* data() const { return mapped ? mapped : owned.data(); }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size(); }
    const T& operator[](size_t k) const { return data()[k]; }
    size_t Bytes() const { return (mapped ? mappedSize : owned.capacity()) * sizeof(T); }
    // For building: a mapped column is copied out first (the mapping is read-only).
    std::vector<T>& Own() {
        if (mapped) owned.assign(mapped, mapped + mappedSize);
        mapped = nullptr;
        mappedSize = 0;
        return owned;
    }
    void View(const T* at, size_t count) {
        owned = {};
        mapped = at;
        mappedSize = count;
    }

private:
    std::vector<T> owned;
    const T* mapped = nullptr;
    size_t mappedSize = 0;
};

class RemoteIndex {
public:
    struct Text {
        uint32_t offset = 0, size = 0;
    };
    struct Pack {
        std::string uuid;
        std::array<int, 3> version{};
        std::string kind;
    };
    struct Entry {
        Text id, fileName, archiveUrl, mirrors, pictureUrl, versions, packs;
        std::array<Text, Languages.size()> titles;
        uint64_t archiveSize = 0, pictureSize = 0;
        std::array<uint8_t, 32> archiveSha{}, pictureSha{};
        uint64_t sourceOffset = 0;
        uint32_t sourceSize = 0;
    };

    // What the list orders and filters by, per entry, apart from the rest: a start reads it for
    // every entry, and in one piece that is a small fraction of the entries' bytes.
    struct Listing {
        int64_t added = 0, updated = 0;
        uint64_t categories = 0;  // bit k: categories[k]
    };

    int64_t version = 0;
    Column<Entry> entries;
    Column<Listing> listings;  // per entry
    // Per entry, a stable hash of its id (FNV-1a), made where the index is read so the main
    // thread's merge need not; and whether no two are the same.
    Column<uint64_t> idHashes;
    bool idHashesUnique = false;
    static uint64_t IdHash(std::string_view id);
    void HashIds();
    std::vector<std::string> categories;  // at most 64, in order of first use
    size_t skipped = 0;                   // entries left out for breaking a rule
    std::string firstProblem;             // the first of them, for the log

    std::string_view Get(Text t) const { return Arena().substr(t.offset, t.size); }
    // The entry's title in language `language` (an index into Languages), else English.
    std::string_view Title(const Entry& e, int language) const;
    std::vector<std::string> Mirrors(const Entry& e) const;
    std::vector<Pack> Packs(const Entry& e) const;
    std::string Sha256Hex(const std::array<uint8_t, 32>& sha) const;
    size_t MemoryBytes() const;

    // `text` must stay readable with simdjson's padding past its end (a padded_string).
    static std::optional<RemoteIndex> Parse(std::string_view paddedText, const Limits& limits,
                                            std::string* error);
    static std::optional<RemoteIndex> Load(const std::string& file, const Limits& limits,
                                           std::string* error);
    // A copy of the parsed index that the next start reads back without parsing it: written
    // only after the index it comes from was verified (that index's sha256 goes with it), and
    // checked by its size and a hash of every byte when read, so a damaged copy is refused.
    // Its bytes ("" when this index cannot be kept so), for the caller to write in one piece.
    std::string CompactBytes(const std::string& sourceSha256) const;
    // A compact copy's bytes around `body` (the entries, id hashes, arena and categories, in
    // that order), with a true header and hash, so fuzzing reaches what lies behind them.
    static std::string CompactFrame(std::string_view body, uint64_t entryCount,
                                    uint64_t categoriesSize, const std::string& sourceSha256);
    static std::optional<RemoteIndex> LoadCompact(const std::string& file,
                                                  const std::string& sourceSha256,
                                                  std::string* error);

    // The description paragraphs of `e` in `language` (else English), read from `file`, the
    // stored index it was parsed from.
    static std::vector<std::string> ReadDescription(const std::string& file, const Entry& e,
                                                    int language);

    std::string arena;
    // Every text: `arena`, or the compact copy's own bytes where the index was read from one.
    // That copy stays mapped read-only, shared by copies of the index, so a start neither copies
    // its tens of megabytes nor has the kernel zero as many fresh pages for them.
    std::string_view Arena() const { return mapping ? mappedArena : std::string_view(arena); }

private:
    std::shared_ptr<const void> mapping;
    std::string_view mappedArena;
};

// Applies a diff (`diffText`, padded) to the index stored in `indexText` (padded): removed and
// changed entries go, changed and new ones come, the others keep their order. Returns the new
// index file's text, or nothing with `error`.
std::optional<std::string> ApplyDiff(std::string_view indexText, std::string_view diffText,
                                     int64_t fromVersion, const Limits& limits,
                                     std::string* error);

// "", or why `url` may not be fetched: https always; http only from this machine (127.0.0.1,
// localhost, [::1]) unless `allowPlainHttp`.
std::string CheckUrl(const std::string& url, bool allowPlainHttp);
// `ref` relative to the folder of `base`; an absolute http(s) `ref` as it is. Empty when `ref`
// is not a plain relative path (no "..", no leading "/", no "\").
std::string ResolveUrl(const std::string& base, const std::string& ref);

}  // namespace Vantor::Catalogue
