#include "catalogue/RemoteIndex.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <system_error>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include <simdjson.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "catalogue/ModDescriptionsSO.h"

namespace Vantor::Catalogue {

namespace {
using simdjson::SUCCESS;
using simdjson::dom::element;

void Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
}

bool IsHex64(std::string_view s) {
    if (s.size() != 64) return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c)))
            return false;
    return true;
}

bool HexToBytes(std::string_view s, std::array<uint8_t, 32>& out) {
    if (!IsHex64(s)) return false;
    auto v = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    for (size_t i = 0; i < 32; ++i) out[i] = uint8_t(v(s[2 * i]) * 16 + v(s[2 * i + 1]));
    return true;
}

bool GetString(element obj, const char* key, std::string_view& out) {
    return obj[key].get_string().get(out) == SUCCESS;
}

bool GetInt(element obj, const char* key, int64_t& out) {
    return obj[key].get_int64().get(out) == SUCCESS;
}

bool GetSize(element obj, const char* key, uint64_t& out) {
    int64_t v = 0;
    if (!GetInt(obj, key, v) || v < 0) return false;
    out = uint64_t(v);
    return true;
}

std::optional<FileRef> ReadFileRef(element obj, std::string* error, const std::string& where) {
    FileRef ref;
    std::string_view name, sha;
    if (!GetString(obj, "name", name) || !GetSize(obj, "size", ref.size) ||
        !GetString(obj, "sha256", sha) || !IsHex64(sha) || name.empty()) {
        Fail(error, where + ": needs \"name\", \"size\" and a lower-case hex \"sha256\"");
        return std::nullopt;
    }
    if (ResolveUrl("https://host/", std::string(name)).empty() || name.find("://") != name.npos) {
        Fail(error, where + ": \"name\" is not a plain relative path");
        return std::nullopt;
    }
    ref.name = name;
    ref.sha256 = sha;
    return ref;
}

// Parses `text` (padded) as one JSON document with the depth cap.
simdjson::error_code ParseDom(simdjson::dom::parser& parser, std::string_view text,
                              const Limits& limits, element& root) {
    if (parser.capacity() < text.size() || parser.max_depth() != limits.maxDepth) {
        if (auto e = parser.allocate(std::max<size_t>(text.size(), 4096), limits.maxDepth)) return e;
    }
    return parser.parse(text.data(), text.size(), false).get(root);
}

// The raw text of each element of the root's "entries" list, and the root's "version".
struct RawIndex {
    int64_t version = 0;
    int64_t format = 0;
    std::vector<std::string_view> entries;
};

std::optional<RawIndex> ReadRaw(std::string_view padded, const Limits& limits,
                                const char* listKey, std::string* error,
                                std::vector<std::string>* removed = nullptr,
                                int64_t* from = nullptr) {
    if (padded.size() > limits.maxIndexBytes)
        return Fail(error, "larger than " + std::to_string(limits.maxIndexBytes) + " bytes"),
               std::nullopt;
    simdjson::ondemand::parser parser;
    if (parser.allocate(std::max<size_t>(padded.size(), 64), limits.maxDepth) != SUCCESS)
        return Fail(error, "out of memory"), std::nullopt;
    simdjson::padded_string_view view(padded.data(), padded.size(),
                                      padded.size() + simdjson::SIMDJSON_PADDING);
    simdjson::ondemand::document doc;
    simdjson::ondemand::object root;
    if (parser.iterate(view).get(doc) != SUCCESS || doc.get_object().get(root) != SUCCESS)
        return Fail(error, "not a JSON object"), std::nullopt;
    RawIndex raw;
    bool sawList = false;
    auto bad = [&](const std::string& why) {
        Fail(error, why);
        return std::nullopt;
    };
    for (auto field : root) {
        std::string_view key;
        if (field.unescaped_key().get(key) != SUCCESS) return bad("not valid JSON");
        simdjson::ondemand::value value;
        if (field.value().get(value) != SUCCESS) return bad("not valid JSON");
        if (key == "format") {
            if (value.get_int64().get(raw.format) != SUCCESS) return bad("\"format\" is not a number");
        } else if (key == "version" || key == "to") {
            if (value.get_int64().get(raw.version) != SUCCESS)
                return bad("\"" + std::string(key) + "\" is not a number");
        } else if (key == "from" && from) {
            if (value.get_int64().get(*from) != SUCCESS) return bad("\"from\" is not a number");
        } else if (key == listKey || (removed && key == "removed")) {
            simdjson::ondemand::array list;
            if (value.get_array().get(list) != SUCCESS)
                return bad("\"" + std::string(key) + "\" is not a list");
            bool isEntries = key == listKey;
            sawList |= isEntries;
            for (auto item : list) {
                simdjson::ondemand::value v;
                if (item.get(v) != SUCCESS) return bad("not valid JSON");
                if (!isEntries) {
                    std::string_view id;
                    if (v.get_string().get(id) != SUCCESS) return bad("\"removed\" holds a non-string");
                    removed->emplace_back(id);
                    continue;
                }
                std::string_view text;
                simdjson::ondemand::object o;
                if (v.get_object().get(o) != SUCCESS || o.raw_json().get(text) != SUCCESS)
                    return bad("\"" + std::string(key) + "\" holds a value that is not an object");
                if (raw.entries.size() >= limits.maxEntries)
                    return bad("more than " + std::to_string(limits.maxEntries) + " entries");
                raw.entries.push_back(text);
            }
        }
    }
    if (raw.format != FormatVersion)
        return bad("format " + std::to_string(raw.format) + ", expected " +
                   std::to_string(FormatVersion));
    if (!sawList) return bad(std::string("no \"") + listKey + "\" list");
    return raw;
}

class Builder {
public:
    explicit Builder(RemoteIndex& index) : index(index) {}

    RemoteIndex::Text Add(std::string_view s) {
        RemoteIndex::Text t{uint32_t(index.arena.size()), uint32_t(s.size())};
        index.arena.append(s);
        return t;
    }

    int Category(std::string_view name) {
        auto it = categoryIds.find(std::string(name));
        if (it != categoryIds.end()) return it->second;
        if (index.categories.size() >= 64) return -1;
        int id = int(index.categories.size());
        index.categories.emplace_back(name);
        categoryIds.emplace(index.categories.back(), id);
        return id;
    }

    // "" when the entry was added, else why not.
    std::string AddEntry(element e, std::string_view raw, uint64_t offset) {
        RemoteIndex::Entry out;
        RemoteIndex::Listing listing;
        std::string_view id, url, sha;
        if (!GetString(e, "id", id) || id.empty() || id.size() > 128) return "no \"id\"";
        for (char c : id)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.'))
                return "\"id\" holds a character other than letters, digits, \"-_.\"";
        if (!ids.insert(std::string(id)).second) return "a second entry with the id " + std::string(id);
        element archive, title;
        if (e["archive"].get(archive) != SUCCESS || !GetString(archive, "url", url) ||
            !GetSize(archive, "size", out.archiveSize) || !GetString(archive, "sha256", sha) ||
            !HexToBytes(sha, out.archiveSha))
            return "\"archive\" needs \"url\", \"size\" and a lower-case hex \"sha256\"";
        if (ResolveUrl("https://host/", std::string(url)).empty()) return "\"archive.url\" is not a plain path";
        std::string_view file = url.substr(url.rfind('/') + 1);
        if (std::string why = ModDescriptionsSO::CheckFileName(std::string(file)); !why.empty())
            return "archive " + why;
        if (e["title"].get(title) != SUCCESS || !title.is_object()) return "no \"title\"";
        std::string_view english;
        if (!GetString(title, "en", english) || english.empty()) return "no English title";
        out.id = Add(id);
        out.fileName = Add(file);
        out.archiveUrl = Add(url);
        for (size_t k = 0; k < Languages.size(); ++k) {
            std::string_view t;
            if (GetString(title, Languages[k], t)) out.titles[k] = Add(t);
        }
        std::string mirrors;
        simdjson::dom::array list;
        if (archive["mirrors"].get_array().get(list) == SUCCESS)
            for (element m : list)
                if (std::string_view s; m.get_string().get(s) == SUCCESS)
                    mirrors.append(s).push_back('\n');
        out.mirrors = Add(mirrors);
        std::string versions;
        if (e["gameVersions"].get_array().get(list) == SUCCESS)
            for (element v : list)
                if (std::string_view s; v.get_string().get(s) == SUCCESS)
                    versions.append(versions.empty() ? "" : ", ").append(s);
        out.versions = Add(versions);
        if (e["categories"].get_array().get(list) == SUCCESS)
            for (element c : list)
                if (std::string_view s; c.get_string().get(s) == SUCCESS)
                    if (int k = Category(s); k >= 0) listing.categories |= uint64_t(1) << k;
        std::string packs;
        if (e["packs"].get_array().get(list) == SUCCESS)
            for (element p : list) {
                std::string_view uuid, kind;
                simdjson::dom::array v;
                if (!GetString(p, "uuid", uuid) || !GetString(p, "kind", kind) ||
                    p["version"].get_array().get(v) != SUCCESS)
                    return "a pack needs \"uuid\", \"version\" and \"kind\"";
                std::string version;
                for (element n : v)
                    if (int64_t x; n.get_int64().get(x) == SUCCESS)
                        version.append(version.empty() ? "" : ".").append(std::to_string(x));
                packs.append(uuid).append("|").append(kind).append("|").append(version).append("\n");
            }
        out.packs = Add(packs);
        if (e["pictures"].get_array().get(list) == SUCCESS && list.size() > 0) {
            element p = list.at(0).value_unsafe();
            std::string_view purl, psha;
            if (!GetString(p, "url", purl) || !GetSize(p, "size", out.pictureSize) ||
                !GetString(p, "sha256", psha) || !HexToBytes(psha, out.pictureSha) ||
                ResolveUrl("https://host/", std::string(purl)).empty())
                return "a picture needs \"url\", \"size\" and a lower-case hex \"sha256\"";
            out.pictureUrl = Add(purl);
        }
        GetInt(e, "added", listing.added);
        if (!GetInt(e, "updated", listing.updated)) listing.updated = listing.added;
        out.sourceOffset = offset;
        out.sourceSize = uint32_t(raw.size());
        index.entries.Own().push_back(out);
        index.listings.Own().push_back(listing);
        return "";
    }

private:
    RemoteIndex& index;
    std::unordered_map<std::string, int> categoryIds;
    std::unordered_set<std::string> ids;
};

std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    while (!s.empty()) {
        size_t end = s.find(sep);
        parts.push_back(s.substr(0, end));
        if (end == std::string_view::npos) break;
        s.remove_prefix(end + 1);
    }
    return parts;
}
}  // namespace

int LanguageIndex(std::string_view code) {
    for (size_t k = 0; k < Languages.size(); ++k)
        if (code == Languages[k]) return int(k);
    return -1;
}

const EntryFile::Diff* EntryFile::DiffFrom(int64_t from) const {
    for (const Diff& d : diffs)
        if (d.from == from) return &d;
    return nullptr;
}

std::optional<EntryFile> ParseEntryFile(std::string_view text, const Limits& limits,
                                        std::string* error) {
    if (text.size() > limits.maxEntryFileBytes)
        return Fail(error, "the entry file is too large"), std::nullopt;
    simdjson::padded_string padded(text);
    simdjson::dom::parser parser;
    element root;
    if (ParseDom(parser, padded, limits, root) != SUCCESS || !root.is_object())
        return Fail(error, "the entry file is not a JSON object"), std::nullopt;
    EntryFile entry;
    int64_t format = 0;
    GetInt(root, "format", format);
    if (format != FormatVersion)
        return Fail(error, "the entry file has format " + std::to_string(format) + ", expected " +
                               std::to_string(FormatVersion)),
               std::nullopt;
    entry.format = int(format);
    element index;
    if (!GetInt(root, "version", entry.version) || root["index"].get(index) != SUCCESS)
        return Fail(error, "the entry file needs \"version\" and \"index\""), std::nullopt;
    GetInt(root, "published", entry.published);
    auto ref = ReadFileRef(index, error, "\"index\"");
    if (!ref) return std::nullopt;
    entry.index = *ref;
    simdjson::dom::array diffs;
    if (root["diffs"].get_array().get(diffs) == SUCCESS)
        for (element d : diffs) {
            EntryFile::Diff diff;
            if (!GetInt(d, "from", diff.from))
                return Fail(error, "a diff needs \"from\""), std::nullopt;
            auto file = ReadFileRef(d, error, "a diff");
            if (!file) return std::nullopt;
            diff.file = *file;
            entry.diffs.push_back(diff);
        }
    return entry;
}

std::string_view RemoteIndex::Title(const Entry& e, int language) const {
    if (language >= 0 && size_t(language) < e.titles.size() && e.titles[size_t(language)].size)
        return Get(e.titles[size_t(language)]);
    return Get(e.titles[0]);
}

std::vector<std::string> RemoteIndex::Mirrors(const Entry& e) const {
    std::vector<std::string> out;
    for (std::string_view m : Split(Get(e.mirrors), '\n')) out.emplace_back(m);
    return out;
}

std::vector<RemoteIndex::Pack> RemoteIndex::Packs(const Entry& e) const {
    std::vector<Pack> out;
    for (std::string_view line : Split(Get(e.packs), '\n')) {
        auto parts = Split(line, '|');
        if (parts.size() != 3) continue;
        Pack p{std::string(parts[0]), {}, std::string(parts[1])};
        auto numbers = Split(parts[2], '.');
        for (size_t k = 0; k < 3 && k < numbers.size(); ++k)
            p.version[k] = std::atoi(std::string(numbers[k]).c_str());
        out.push_back(std::move(p));
    }
    return out;
}

std::string RemoteIndex::Sha256Hex(const std::array<uint8_t, 32>& sha) const {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (uint8_t b : sha) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

uint64_t RemoteIndex::IdHash(std::string_view id) {
    // FNV-1a: stable across runs and builds, unlike std::hash.
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : id) h = (h ^ c) * 1099511628211ull;
    return h;
}

void RemoteIndex::HashIds() {
    std::vector<uint64_t>& hashes = idHashes.Own();
    hashes.resize(entries.size());
    for (size_t k = 0; k < entries.size(); ++k) hashes[k] = IdHash(Get(entries[k].id));
    std::vector<uint64_t> sorted = hashes;
    std::sort(sorted.begin(), sorted.end());
    idHashesUnique = std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

size_t RemoteIndex::MemoryBytes() const {
    size_t n = arena.capacity() + mappedArena.size() + entries.Bytes() + listings.Bytes() +
               idHashes.Bytes();
    for (const auto& c : categories) n += sizeof c + c.capacity();
    return n;
}

std::optional<RemoteIndex> RemoteIndex::Parse(std::string_view padded, const Limits& limits,
                                              std::string* error) {
    auto raw = ReadRaw(padded, limits, "entries", error);
    if (!raw) return std::nullopt;
    RemoteIndex index;
    index.version = raw->version;
    index.entries.Own().reserve(raw->entries.size());
    Builder builder(index);
    simdjson::dom::parser parser;
    for (std::string_view text : raw->entries) {
        element e;
        std::string why;
        if (ParseDom(parser, text, limits, e) != SUCCESS || !e.is_object())
            why = "not an object";
        else
            why = builder.AddEntry(e, text, uint64_t(text.data() - padded.data()));
        if (why.empty()) continue;
        if (!index.skipped++) index.firstProblem = "entry " + std::to_string(&text - raw->entries.data()) + ": " + why;
    }
    index.entries.Own().shrink_to_fit();
    index.listings.Own().shrink_to_fit();
    index.arena.shrink_to_fit();
    index.HashIds();
    return index;
}

std::optional<RemoteIndex> RemoteIndex::Load(const std::string& file, const Limits& limits,
                                             std::string* error) {
    simdjson::padded_string text;
    if (simdjson::padded_string::load(file).get(text) != SUCCESS)
        return Fail(error, "cannot read " + file), std::nullopt;
    return Parse(std::string_view(text.data(), text.size()), limits, error);
}

std::vector<std::string> RemoteIndex::ReadDescription(const std::string& file, const Entry& e,
                                                      int language) {
    std::vector<std::string> paragraphs;
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return paragraphs;
    simdjson::padded_string text(e.sourceSize);
    bool ok = std::fseek(f, long(e.sourceOffset), SEEK_SET) == 0 &&
              std::fread(text.data(), 1, e.sourceSize, f) == e.sourceSize;
    std::fclose(f);
    if (!ok) return paragraphs;
    simdjson::dom::parser parser;
    element root, description, value;
    if (ParseDom(parser, text, Limits{}, root) != SUCCESS ||
        root["description"].get(description) != SUCCESS)
        return paragraphs;
    const char* code = language >= 0 && size_t(language) < Languages.size() ? Languages[size_t(language)] : "en";
    if (description[code].get(value) != SUCCESS && description["en"].get(value) != SUCCESS)
        return paragraphs;
    std::string_view s;
    if (value.get_string().get(s) == SUCCESS) {
        // Paragraphs are separated by an empty line.
        size_t at;
        while ((at = s.find("\n\n")) != std::string_view::npos) {
            paragraphs.emplace_back(s.substr(0, at));
            s.remove_prefix(at + 2);
        }
        if (!s.empty()) paragraphs.emplace_back(s);
    }
    return paragraphs;
}

namespace {
constexpr char kCompactMagic[8] = {'V', 'N', 'T', 'R', 'I', 'D', 'X', '1'};
// Raised whenever Entry or the layout below changes: an old copy is then simply not used.
constexpr uint32_t kCompactLayout = 4;
constexpr uint64_t kPerEntry = sizeof(RemoteIndex::Entry) + sizeof(RemoteIndex::Listing) + sizeof(uint64_t);

// Then the body: the entries, their listings, their id hashes, the arena, the categories ("\n"
// after each).
struct CompactHeader {
    char magic[8];
    uint32_t layout, entrySize;
    int64_t version;
    uint64_t skipped, entryCount, arenaSize, categoriesSize, idHashesUnique;
    char sourceSha256[64];
    uint64_t bodyHash;
};
static_assert(std::is_trivially_copyable_v<RemoteIndex::Entry> &&
              std::is_trivially_copyable_v<RemoteIndex::Listing>);

// Over the header and the body. Catches damage (a torn write, a flipped bit), not tampering:
// whoever can write the cache can write the index beside it. Four lanes keep it at memory speed.
class BodyHash {
public:
    void Add(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (; size >= 32; p += 32, size -= 32)
            for (int k = 0; k < 4; ++k) {
                uint64_t w;
                std::memcpy(&w, p + 8 * k, 8);
                lane[k] = Rotl(lane[k] + w * kP2, 31) * kP1;
            }
        for (; size > 0; ++p, --size) lane[0] = Rotl(lane[0] ^ (*p * kP1), 23) * kP2;
        total += 1;
    }
    uint64_t Value() const {
        uint64_t h = total * kP1;
        for (uint64_t l : lane) h = Rotl(h ^ (l * kP2), 27) * kP1 + 0x85EBCA77C2B2AE63ull;
        return h ^ (h >> 29);
    }

private:
    static constexpr uint64_t kP1 = 0x9E3779B185EBCA87ull, kP2 = 0xC2B2AE3D27D4EB4Full;
    static uint64_t Rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }
    uint64_t lane[4] = {1, 2, 3, 4};
    uint64_t total = 0;
};

// The header (its bodyHash 0) and the body, the body in a few parts hashed side by side: a
// start waits for this, and one core reads tens of megabytes at a fraction of memory speed.
uint64_t CompactHash(const CompactHeader& header, const char* body, size_t size) {
    constexpr size_t kParts = 8, kAlone = 4u << 20;
    std::array<uint64_t, kParts> parts{};
    size_t part = (size / kParts + 31) & ~size_t(31);
    auto run = [&](size_t k) {
        size_t begin = std::min(size, k * part), end = std::min(size, begin + part);
        BodyHash h;
        h.Add(&k, sizeof k);
        h.Add(body + begin, end - begin);
        parts[k] = h.Value();
    };
    std::vector<std::thread> helpers;
    for (size_t k = 1; k < kParts; ++k) {
        if (size < kAlone) {
            run(k);
            continue;
        }
        try {
            helpers.emplace_back(run, k);
        } catch (const std::system_error&) {
            run(k);  // no thread to be had: the same value, only later
        }
    }
    run(0);
    for (auto& t : helpers) t.join();
    CompactHeader unhashed = header;
    unhashed.bodyHash = 0;
    BodyHash all;
    all.Add(&unhashed, sizeof unhashed);
    all.Add(parts.data(), sizeof parts);
    return all.Value();
}

std::string JoinCategories(const std::vector<std::string>& categories) {
    std::string out;
    for (const auto& c : categories) out.append(c).push_back('\n');
    return out;
}

struct Mapping {
    void* data = MAP_FAILED;
    size_t size = 0;
    ~Mapping() {
        if (data != MAP_FAILED) munmap(data, size);
    }
};

// A header for a body of these sizes; PutHeader sets its hash.
CompactHeader NewHeader(uint64_t entryCount, uint64_t arenaSize, uint64_t categoriesSize,
                        std::string_view sourceSha256) {
    CompactHeader h{};
    std::memcpy(h.magic, kCompactMagic, sizeof h.magic);
    h.layout = kCompactLayout;
    h.entrySize = sizeof(RemoteIndex::Entry);
    h.entryCount = entryCount;
    h.arenaSize = arenaSize;
    h.categoriesSize = categoriesSize;
    std::memcpy(h.sourceSha256, sourceSha256.data(), std::min<size_t>(64, sourceSha256.size()));
    return h;
}

// `out` is room for the header, then the body: the header goes in front, hashed as LoadCompact
// hashes it.
void PutHeader(CompactHeader h, std::string& out) {
    h.bodyHash = CompactHash(h, out.data() + sizeof h, out.size() - sizeof h);
    std::memcpy(out.data(), &h, sizeof h);
}
}  // namespace

std::string RemoteIndex::CompactBytes(const std::string& sourceSha256) const {
    if (sourceSha256.size() != 64 || idHashes.size() != entries.size() ||
        listings.size() != entries.size())
        return {};
    std::string categoriesText = JoinCategories(categories);
    CompactHeader h =
        NewHeader(entries.size(), Arena().size(), categoriesText.size(), sourceSha256);
    h.version = version;
    h.skipped = skipped;
    h.idHashesUnique = idHashesUnique;
    std::string out(sizeof h, '\0');
    out.reserve(sizeof h + entries.size() * kPerEntry + Arena().size() + categoriesText.size());
    out.append(reinterpret_cast<const char*>(entries.data()), entries.size() * sizeof(Entry));
    out.append(reinterpret_cast<const char*>(listings.data()), listings.size() * sizeof(Listing));
    out.append(reinterpret_cast<const char*>(idHashes.data()), idHashes.size() * sizeof(uint64_t));
    out.append(Arena()).append(categoriesText);
    PutHeader(h, out);
    return out;
}

std::string RemoteIndex::CompactFrame(std::string_view body, uint64_t entryCount,
                                      uint64_t categoriesSize, const std::string& sourceSha256) {
    uint64_t fixed = entryCount * kPerEntry + categoriesSize;
    std::string out(sizeof(CompactHeader), '\0');
    out.append(body);
    PutHeader(NewHeader(entryCount, body.size() >= fixed ? body.size() - fixed : 0, categoriesSize,
                        sourceSha256),
              out);
    return out;
}

std::optional<RemoteIndex> RemoteIndex::LoadCompact(const std::string& file,
                                                    const std::string& sourceSha256,
                                                    std::string* error) {
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(error, "no compact copy"), std::nullopt;
    struct stat st {};
    auto mapping = std::make_shared<Mapping>();
    Mapping& map = *mapping;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= off_t(sizeof(CompactHeader))) {
        map.size = size_t(st.st_size);
        // Read where it lies in the page cache, not copied twice. The file is only ever replaced
        // by a rename, so the bytes mapped here stay as they were checked.
        map.data = mmap(nullptr, map.size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    }
    close(fd);
    if (map.data == MAP_FAILED) return Fail(error, "the compact copy is not one"), std::nullopt;
    const char* bytes = static_cast<const char*>(map.data);
    CompactHeader h{};
    std::memcpy(&h, bytes, sizeof h);
    if (std::memcmp(h.magic, kCompactMagic, sizeof h.magic) != 0)
        return Fail(error, "the compact copy is not one"), std::nullopt;
    if (h.layout != kCompactLayout || h.entrySize != sizeof(Entry))
        return Fail(error, "the compact copy has another layout"), std::nullopt;
    if (std::string_view(h.sourceSha256, 64) != sourceSha256)
        return Fail(error, "the compact copy is of another index"), std::nullopt;
    // Sizes first, so a damaged count cannot reach past the file.
    uint64_t body = map.size - sizeof h;
    if (h.entryCount > body / kPerEntry || h.arenaSize > body || h.categoriesSize > body ||
        h.entryCount * kPerEntry + h.arenaSize + h.categoriesSize != body)
        return Fail(error, "the compact copy has the wrong size"), std::nullopt;
    if (CompactHash(h, bytes + sizeof h, body) != h.bodyHash)
        return Fail(error, "the compact copy is damaged"), std::nullopt;

    RemoteIndex index;
    index.version = h.version;
    index.skipped = h.skipped;
    index.idHashesUnique = h.idHashesUnique != 0;
    // Read in place: the header's size keeps the records aligned in the page-aligned mapping.
    static_assert(sizeof(CompactHeader) % alignof(Entry) == 0 && sizeof(Entry) % alignof(Listing) == 0 &&
                  sizeof(Listing) % alignof(uint64_t) == 0);
    const char* at = bytes + sizeof h;
    index.entries.View(reinterpret_cast<const Entry*>(at), h.entryCount);
    at += h.entryCount * sizeof(Entry);
    index.listings.View(reinterpret_cast<const Listing*>(at), h.entryCount);
    at += h.entryCount * sizeof(Listing);
    index.idHashes.View(reinterpret_cast<const uint64_t*>(at), h.entryCount);
    at += h.entryCount * sizeof(uint64_t);
    index.mappedArena = std::string_view(at, h.arenaSize);
    at += h.arenaSize;
    std::string_view categoriesText(at, h.categoriesSize);
    // Every text must lie in the arena, whatever the file says.
    for (const Entry& e : index.entries) {
        for (const Text* t : {&e.id, &e.fileName, &e.archiveUrl, &e.mirrors, &e.pictureUrl,
                              &e.versions, &e.packs})
            if (uint64_t(t->offset) + t->size > h.arenaSize)
                return Fail(error, "the compact copy is damaged"), std::nullopt;
        for (const Text& t : e.titles)
            if (uint64_t(t.offset) + t.size > h.arenaSize)
                return Fail(error, "the compact copy is damaged"), std::nullopt;
    }
    for (std::string_view c : Split(categoriesText, '\n')) index.categories.emplace_back(c);
    if (index.categories.size() > 64) return Fail(error, "the compact copy is damaged"), std::nullopt;
    index.mapping = std::move(mapping);
    return index;
}

std::optional<std::string> ApplyDiff(std::string_view indexText, std::string_view diffText,
                                     int64_t fromVersion, const Limits& limits,
                                     std::string* error) {
    std::string why;
    auto index = ReadRaw(indexText, limits, "entries", &why);
    if (!index) return Fail(error, "the stored index: " + why), std::nullopt;
    std::vector<std::string> removed;
    int64_t from = -1;
    auto diff = ReadRaw(diffText, limits, "entries", &why, &removed, &from);
    if (!diff) return Fail(error, "the diff: " + why), std::nullopt;
    if (from != fromVersion || index->version != fromVersion)
        return Fail(error, "the diff goes from version " + std::to_string(from) + ", the stored index is " +
                               std::to_string(index->version)),
               std::nullopt;
    simdjson::dom::parser parser;
    auto idOf = [&](std::string_view text) -> std::string {
        element e;
        std::string_view id;
        if (ParseDom(parser, text, limits, e) != SUCCESS || !GetString(e, "id", id)) return "";
        return std::string(id);
    };
    std::unordered_map<std::string, std::string_view> changed;
    std::vector<std::string> order;
    for (std::string_view text : diff->entries) {
        std::string id = idOf(text);
        if (id.empty()) return Fail(error, "the diff holds an entry without an id"), std::nullopt;
        if (changed.emplace(id, text).second) order.push_back(id);
    }
    std::unordered_set<std::string> gone;
    for (const std::string& id : removed) gone.insert(id);
    std::string out = "{\"format\":" + std::to_string(FormatVersion) +
                      ",\"version\":" + std::to_string(diff->version) + ",\"entries\":[\n";
    bool first = true;
    auto put = [&](std::string_view text) {
        if (!first) out += ",\n";
        first = false;
        out.append(text);
    };
    for (std::string_view text : index->entries) {
        std::string id = idOf(text);
        if (gone.count(id)) continue;
        if (auto it = changed.find(id); it != changed.end()) {
            put(it->second);
            changed.erase(it);
            continue;
        }
        put(text);
    }
    for (const std::string& id : order)
        if (auto it = changed.find(id); it != changed.end()) put(it->second);
    out += "\n]}\n";
    return out;
}

std::string CheckUrl(const std::string& url, bool allowPlainHttp) {
    bool https = url.rfind("https://", 0) == 0;
    bool http = url.rfind("http://", 0) == 0;
    if (!https && !http) return "not an http(s) address: " + url;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == '\\' || c == 0x7f)
            return "a space or control character in the address: " + url;
    std::string rest = url.substr(https ? 8 : 7);
    std::string host = rest.substr(0, rest.find_first_of("/?#"));
    if (host.find('@') != std::string::npos) return "an address with a user name: " + url;
    if (host.empty()) return "an address without a host: " + url;
    if (https || allowPlainHttp) return "";
    std::string name = host[0] == '[' ? host.substr(0, host.find(']') + 1) : host.substr(0, host.find(':'));
    if (name == "127.0.0.1" || name == "localhost" || name == "[::1]") return "";
    return "plain http is only used for this machine (or with --catalogue-allow-http): " + url;
}

std::string ResolveUrl(const std::string& base, const std::string& ref) {
    if (ref.rfind("https://", 0) == 0 || ref.rfind("http://", 0) == 0) return ref;
    if (ref.empty() || ref[0] == '/' || ref.find("://") != std::string::npos ||
        ref.find('\\') != std::string::npos)
        return "";
    for (std::string_view part : Split(ref, '/'))
        if (part == ".." || part == "." || part.empty()) return "";
    for (char c : ref)
        if (static_cast<unsigned char>(c) <= 0x20) return "";
    size_t slash = base.rfind('/');
    if (slash == std::string::npos) return "";
    return base.substr(0, slash + 1) + ref;
}

}  // namespace Vantor::Catalogue
