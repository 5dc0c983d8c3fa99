/*
 * Carries out the catalogue subcommands: making a key pair, signing or checking one file, and
 * building a new catalogue version. RunCatalogueCommand picks the subcommand from the first word,
 * and the helpers report trouble by throwing, which it turns into an exit status. A build takes
 * its state from the output directory: the entry.json there gives the last version number and
 * names the index with the earlier dates. It signs entry.json alone, which holds the hash of the
 * index, which in turn holds the hashes of the archives and pictures, so the one signature covers
 * them all.
 */
#include "main/CatalogueCommand.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "catalogue/Minisign.h"
#include "catalogue/RemoteIndex.h"
#include "game/PackArchive.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace Vantor::Host {

namespace {
using namespace Vantor::Catalogue;

// Sets both how far back Build makes diffs and which old index files it keeps for that, so the two
// stay in step.
constexpr int kDiffsKept = 10;  // earlier versions a client can update from with a diff

// An error reported together with the usage text and exit status 2; other exceptions give status 1
// without it.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Failure("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes a hidden temporary file beside the target and renames it over the target, so a reader
// sees the old content or the new, not half of it. Being in the same directory keeps the rename on
// one file system.
void WriteText(const fs::path& path, const std::string& text, bool secret = false) {
    fs::path temp = path.parent_path() / ("." + path.filename().string() + ".tmp");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        // The mode is narrowed while the file is still empty, so the key's text is not in it under
        // wider permissions.
        if (secret) ::chmod(temp.c_str(), 0600);
        // The flush brings out late errors such as a full disk before the rename can replace a
        // good file.
        if (!out.write(text.data(), std::streamsize(text.size())) || !out.flush())
            throw Failure("cannot write " + temp.string());
    }
    fs::rename(temp, path);
}

// Leaves the file alone when source and target are the same one, as when the add-ons are built
// from the output's own addons directory; copying a file onto itself would be an error.
void CopyInto(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (fs::exists(to, ec) && fs::equivalent(from, to, ec)) return;
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

bool IsArchive(const fs::path& p) {
    std::string ext = p.extension().string();
    return ext == ".mcaddon" || ext == ".mcpack" || ext == ".zip";
}

// Lower-cases letters and digits and turns each run of other characters into one dash, with none
// at either end: "Foo_Bar (v2)" becomes "foo-bar-v2". A name with nothing usable becomes "addon".
std::string Slug(std::string s) {
    std::string out;
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u))
            out += char(std::tolower(u));
        else if (!out.empty() && out.back() != '-')
            out += '-';
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out.empty() ? "addon" : out;
}

// The archive's packs, and its first pack icon (for an entry without a picture of its own).
json ReadPacks(const fs::path& archive, std::string& icon, std::string& firstName) {
    Game::PackArchive pa;
    std::string why;
    if (!Game::ReadPackArchive(archive, pa, &why)) throw Failure(archive.string() + ": " + why);
    json packs = json::array();
    for (const auto& p : pa.packs) {
        packs.push_back({{"uuid", p.uuid},
                         {"version", {p.version[0], p.version[1], p.version[2]}},
                         {"kind", Game::PackKindModuleType(p.kind)}});
        // The first pack with a name gives the title Build falls back on, and the first with an
        // icon gives the picture; they may be different packs. Either stays empty when no pack has
        // one.
        if (firstName.empty()) firstName = p.name;
        if (!icon.empty()) continue;
        icon = pa.ReadItemFile(p.source, p.folder, "pack_icon.png", 4u << 20);
    }
    return packs;
}

// The bytes must be the very string written to the file, or the size and hash will not match what
// a client downloads.
json FileRefJson(const std::string& name, const std::string& bytes) {
    return {{"name", name}, {"size", bytes.size()}, {"sha256", Sha256Hex(bytes)}};
}

// The entries of an index file by id, in their order.
std::vector<std::pair<std::string, json>> EntriesOf(const json& index) {
    std::vector<std::pair<std::string, json>> out;
    for (const json& e : index.at("entries")) out.emplace_back(e.at("id").get<std::string>(), e);
    return out;
}

int Keygen(const std::vector<std::string>& args, std::ostream& out) {
    std::string base = "catalogue";
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--out") base = args[i + 1];
    fs::path secret = base + ".key", pub = base + ".pub";
    // Checked before a key is made, since signatures by an overwritten secret key could not be
    // made again. The public file has no such check.
    if (fs::exists(secret)) throw Failure(secret.string() + " exists; not replaced");
    SecretKey key = GenerateKey();
    WriteText(secret, FormatSecretKey(key), true);
    WriteText(pub, FormatPublicKey(key.Public()));
    out << "Secret key: " << secret.string() << " (keep it private)\nPublic key: " << pub.string()
        << " (id " << key.Public().IdText() << ")\n";
    return 0;
}

SecretKey LoadKey(const std::string& file) {
    std::string why;
    auto key = ParseSecretKey(ReadText(file), &why);
    if (!key) throw Failure(file + ": " + why);
    return *key;
}

// Gives, for example, "timestamp:1700000000", a tab, then "file:entry.json". In minisign this text
// is covered by the signature too.
std::string TrustedComment(const std::string& name) {
    auto now = std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
    return "timestamp:" + std::to_string(now) + "\tfile:" + name;
}

int SignFile(const std::string& file, const std::string& keyFile) {
    SecretKey key = LoadKey(keyFile);
    WriteText(file + ".minisig",
              Sign(ReadText(file), key, TrustedComment(fs::path(file).filename())));
    return 0;
}

int Build(const fs::path& dir, const fs::path& outDir, const std::string& keyFile,
          std::ostream& out) {
    // Loaded first, so a bad key stops the build before anything is written.
    SecretKey key = LoadKey(keyFile);
    fs::create_directories(outDir);
    int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
    // The previous version, for dates and diffs.
    int64_t version = 1;
    std::map<std::string, json> previous;
    fs::path entryPath = outDir / "entry.json";
    json oldEntry;
    if (fs::exists(entryPath)) {
        oldEntry = json::parse(ReadText(entryPath));
        // The number moves on from entry.json, which is written near the end: a run that fails
        // before then leaves the next one to use the same number and overwrite its files.
        version = oldEntry.at("version").get<int64_t>() + 1;
        json oldIndex =
            json::parse(ReadText(outDir / oldEntry.at("index").at("name").get<std::string>()));
        for (auto& [id, e] : EntriesOf(oldIndex)) previous[id] = e;
    }
    std::vector<fs::path> archives;
    for (const auto& f : fs::directory_iterator(dir))
        if (f.is_regular_file() && IsArchive(f.path())) archives.push_back(f.path());
    // Directory order is unspecified; sorting keeps the order of the index the same from run to
    // run.
    std::sort(archives.begin(), archives.end());
    json entries = json::array();
    std::set<std::string> ids;
    for (const fs::path& archive : archives) {
        std::string fileName = archive.filename().string();
        if (!Vantor::Catalogue::ResolveUrl("https://host/", fileName).size() ||
            fileName.find('_') == std::string::npos)
            throw Failure(fileName + ": add-on file names have the form prefix_name.ext");
        fs::path sidecarPath = archive;
        // The optional sidecar shares the archive's stem: a_b.mcpack reads a_b.json. An a_b.zip
        // beside it would read the same one, get the same id and be refused below.
        sidecarPath.replace_extension(".json");
        json meta = fs::exists(sidecarPath) ? json::parse(ReadText(sidecarPath)) : json::object();
        std::string icon, packName;
        json packs = ReadPacks(archive, icon, packName);
        std::string bytes = ReadText(archive);
        // The id ties an add-on to its earlier versions. Without one in the sidecar it follows the
        // file name, so renaming the archive makes it a new add-on and the old id a removed one.
        std::string id = meta.value("id", Slug(archive.stem().string()));
        if (!ids.insert(id).second) throw Failure(fileName + ": a second add-on with the id " + id);
        json e = {{"id", id}};
        e["title"] =
            meta.contains("title") ? meta["title"] : json{{"en", packName.empty() ? id : packName}};
        if (meta.contains("description")) e["description"] = meta["description"];
        e["categories"] = meta.value("categories", json::array());
        e["gameVersions"] = meta.value("gameVersions", json::array());
        std::string sha = Sha256Hex(bytes);
        e["archive"] = {{"url", "addons/" + fileName}, {"size", bytes.size()}, {"sha256", sha}};
        if (meta.contains("mirrors")) e["archive"]["mirrors"] = meta["mirrors"];
        e["packs"] = packs;
        fs::path picturePath = archive;
        picturePath.replace_extension(".png");
        // A .png beside the archive wins over the icon found inside; with neither, the entry has
        // no pictures.
        std::string picture = fs::exists(picturePath) ? ReadText(picturePath) : icon;
        if (!picture.empty()) {
            std::string name = "pictures/" + id + ".png";
            fs::create_directories(outDir / "pictures");
            WriteText(outDir / "pictures" / (id + ".png"), picture);
            e["pictures"] = json::array(
                {{{"url", name}, {"size", picture.size()}, {"sha256", Sha256Hex(picture)}}});
        }
        auto old = previous.find(id);
        // Dates carry over from the directly preceding version only, so an add-on that was dropped
        // and comes back counts as newly added.
        e["added"] = old != previous.end() ? old->second.value("added", now) : now;
        // Only a change in the archive's bytes moves the updated date. A new title or description
        // keeps it, but still puts the entry in the diffs.
        bool same = old != previous.end() && old->second["archive"].value("sha256", "") == sha;
        e["updated"] = same ? old->second.value("updated", now) : now;
        CopyInto(archive, outDir / "addons" / fileName);
        entries.push_back(e);
    }
    json index = {{"format", FormatVersion}, {"version", version}, {"entries", entries}};
    std::string indexName = "index-" + std::to_string(version) + ".json";
    // Dumped once, so that the text written and the text hashed for entry.json are the same.
    std::string indexText = index.dump();
    WriteText(outDir / indexName, indexText);

    json entry = {{"format", FormatVersion},
                  {"version", version},
                  {"published", now},
                  {"index", FileRefJson(indexName, indexText)},
                  {"diffs", json::array()}};
    std::map<std::string, json> current;
    for (const json& e : entries) current[e["id"]] = e;
    // For version 15 this runs from 5 to 14, ten diffs; for version 4 from 1 to 3; for version 1
    // not at all. Each diff leads straight to the new version.
    for (int64_t from = std::max<int64_t>(1, version - kDiffsKept); from < version; ++from) {
        fs::path oldPath = outDir / ("index-" + std::to_string(from) + ".json");
        // A version whose index is gone gets no diff.
        if (!fs::exists(oldPath)) continue;
        json oldIndex = json::parse(ReadText(oldPath));
        std::map<std::string, json> before;
        for (auto& [id, e] : EntriesOf(oldIndex)) before[id] = e;
        json diff = {{"format", FormatVersion},
                     {"from", from},
                     {"to", version},
                     {"removed", json::array()},
                     {"entries", json::array()}};
        for (auto& [id, e] : before)
            if (!current.count(id)) diff["removed"].push_back(id);
        // New and changed entries go in whole, compared by content. If a and b were there before
        // and now there are a changed b and a new c, the diff removes a and carries b and c.
        for (const json& e : entries)
            if (auto it = before.find(e["id"]); it == before.end() || it->second != e)
                diff["entries"].push_back(e);
        std::string name = "diff-" + std::to_string(from) + "-" + std::to_string(version) + ".json";
        std::string text = diff.dump();
        WriteText(outDir / name, text);
        json ref = FileRefJson(name, text);
        ref["from"] = from;
        entry["diffs"].push_back(ref);
    }
    // Versions too old for a diff are of no more use.
    for (const auto& f : fs::directory_iterator(outDir)) {
        std::string n = f.path().filename().string();
        int64_t v = 0;
        // At version 15 this drops indexes below 5. Index 5 was still needed for a diff just now
        // and goes with the next build.
        if (std::sscanf(n.c_str(), "index-%ld.json", &v) == 1 && v < version - kDiffsKept)
            fs::remove(f.path());
        int64_t a = 0, b = 0;
        // Diffs leading to an earlier version have been replaced by the ones made above.
        if (std::sscanf(n.c_str(), "diff-%ld-%ld.json", &a, &b) == 2 && b != version)
            fs::remove(f.path());
    }
    std::string entryText = entry.dump(1) + "\n";
    // Written after the index and diffs, so the files it names are already in place.
    WriteText(entryPath, entryText);
    WriteText(outDir / "entry.json.minisig", Sign(entryText, key, TrustedComment("entry.json")));
    out << "Catalogue version " << version << ": " << entries.size() << " add-ons, "
        << entry["diffs"].size() << " diffs, in " << outDir.string() << "\n";
    return 0;
}

// A signature that does not match is thrown as a Failure, so scripts see status 2; 0 means it
// matched.
int Verify(const std::string& file, const std::string& pubFile, std::ostream& out) {
    std::string why;
    auto key = ParsePublicKey(ReadText(pubFile), &why);
    if (!key) throw Failure(pubFile + ": " + why);
    if (!Catalogue::Verify(ReadText(file), ReadText(file + ".minisig"), {*key}, &why))
        throw Failure(file + ": " + why);
    out << file << ": signature good (key " << key->IdText() << ")\n";
    return 0;
}

// Takes the word after the first match. A flag that is the last word has no value and counts as
// missing.
std::string Value(const std::vector<std::string>& args, const std::string& name) {
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == name) return args[i + 1];
    throw Failure("missing " + name);
}
}  // namespace

int RunCatalogueCommand(const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err) {
    const char* usage =
        "usage: vantor-addons catalogue keygen [--out NAME]\n"
        "       vantor-addons catalogue build DIR --out OUT --key KEY\n"
        "       vantor-addons catalogue sign FILE --key KEY\n"
        "       vantor-addons catalogue verify FILE --pub PUB\n";
    try {
        if (args.empty()) throw Failure("which catalogue command?");
        const std::string& what = args[0];
        if (what == "keygen") return Keygen(args, out);
        if (what == "build" && args.size() >= 2)
            return Build(args[1], Value(args, "--out"), Value(args, "--key"), out);
        if (what == "sign" && args.size() >= 2) return SignFile(args[1], Value(args, "--key"));
        if (what == "verify" && args.size() >= 2) return Verify(args[1], Value(args, "--pub"), out);
        throw Failure("unknown catalogue command \"" + what + "\"");
    } catch (const Failure& e) {
        // Failure is itself a std::exception, so this handler has to come before the general one,
        // which takes JSON and file system errors.
        err << "vantor-addons catalogue: " << e.what() << "\n" << usage;
        return 2;
    } catch (const std::exception& e) {
        err << "vantor-addons catalogue: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace Vantor::Host
