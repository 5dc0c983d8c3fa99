#include "game/GameIndex.h"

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
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Game {

namespace {
constexpr uint64_t maxManifestBytes = 1 << 20;
constexpr uint64_t maxLevelDatBytes = 4 << 20;

bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// At most `limit` bytes of a plain file; "" for anything else (a FIFO would block the scan).
std::string ReadSmall(const fs::path& file, uint64_t limit) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return "";
    struct stat st {};
    std::string text;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        text.resize(size_t(std::min<uint64_t>(uint64_t(st.st_size), limit)));
        size_t got = 0;
        while (got < text.size()) {
            ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n <= 0) break;
            got += size_t(n);
        }
        text.resize(got);
    }
    ::close(fd);
    return text;
}

std::string FirstLine(std::string text) {
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    auto end = text.find_first_of("\r\n");
    if (end != std::string::npos) text.resize(end);
    return text;
}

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
std::string TranslatedName(const fs::path& folder, const std::string& name) {
    if (name.find(' ') != std::string::npos || name.find('.') == std::string::npos) return name;
    std::istringstream lines(ReadSmall(folder / "texts" / "en_US.lang", 256 * 1024));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, name.size() + 1, name + "=") != 0) continue;
        std::string value = line.substr(name.size() + 1);
        auto comment = value.find('\t');
        if (comment != std::string::npos) value.resize(comment);
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
        return value.empty() ? name : value;
    }
    return name;
}

std::optional<IndexedPack> ReadPack(const fs::path& folder, PackKind kind, ScanCache* cache,
                                    std::vector<std::string>& damaged) {
    fs::path manifest = folder / "manifest.json";
    struct stat st {};
    if (::stat(manifest.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    uint64_t size = uint64_t(st.st_size);
    int64_t time = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    const std::string& key = manifest.native();
    if (cache) {
        auto it = cache->manifests.find(key);
        if (it != cache->manifests.end() && it->second.size == size && it->second.time == time) {
            if (!it->second.error.empty()) damaged.push_back(it->second.error);
            return it->second.pack;
        }
    }
    ScanCache::Manifest entry{size, time, std::nullopt, ""};
    IndexedPack pack;
    std::string error;
    if (size > maxManifestBytes) {
        entry.error = manifest.string() + ": too large for a manifest";
    } else if (!ParseIndexedManifest(ReadSmall(manifest, maxManifestBytes), pack, &error)) {
        entry.error = manifest.string() + ": " + error;
    } else {
        pack.kind = kind;
        pack.folder = folder;
        pack.name = TranslatedName(folder, pack.name);
        pack.icon = folder / "pack_icon.png";  // checked when drawn: one stat less per pack
        entry.pack = std::move(pack);
    }
    if (!entry.error.empty()) damaged.push_back(entry.error);
    if (cache) cache->manifests[key] = entry;
    return entry.pack;
}

int64_t NewestDbFile(const fs::path& world) {
    std::optional<fs::file_time_type> newest;
    std::error_code ec;
    for (fs::directory_iterator it(world / "db", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        auto t = fs::last_write_time(it->path(), e);
        if (!e && (!newest || t > *newest)) newest = t;
    }
    if (!newest) return 0;
    auto sys = std::chrono::file_clock::to_sys(*newest);
    return std::chrono::duration_cast<std::chrono::seconds>(sys.time_since_epoch()).count();
}

IndexedWorld ReadWorld(const fs::path& folder) {
    IndexedWorld world;
    world.id = folder.filename().string();
    world.folder = folder;
    world.name = FirstLine(ReadSmall(folder / "levelname.txt", 4096));
    if (world.name.empty()) world.name = world.id;
    if (IsFile(folder / "world_icon.jpeg")) world.icon = folder / "world_icon.jpeg";
    world.lastPlayed = LevelDatLastPlayed(ReadSmall(folder / "level.dat", maxLevelDatBytes));
    if (world.lastPlayed == 0) world.lastPlayed = NewestDbFile(folder);
    world.behaviorPacks = ReadPackList(folder / "world_behavior_packs.json");
    world.resourcePacks = ReadPackList(folder / "world_resource_packs.json");
    return world;
}

std::vector<fs::path> Subfolders(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;  // our temporary folders, hidden files
        std::error_code e;
        if (it->is_directory(e) && !it->is_symlink(e)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    std::vector<fs::path> found;
    found.reserve(names.size());
    for (const auto& n : names) found.push_back(dir / n);
    return found;
}
}  // namespace

bool ParseIndexedManifest(std::string_view text, IndexedPack& out, std::string* error) {
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.remove_prefix(3);
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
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
            if (auto v = d.find("version"); v != d.end()) ParseVersion(*v, dep.version);
            out.dependencies.push_back(std::move(dep));
        }
    }
    return true;
}

int64_t LevelDatLastPlayed(std::string_view bytes) {
    // A long tag (type 4) named "LastPlayed": type, name length (2 bytes), name, 8-byte value.
    static constexpr std::string_view tag("\x04\x0a\x00LastPlayed", 13);
    size_t at = bytes.find(tag);
    if (at == std::string_view::npos || at + tag.size() + 8 > bytes.size()) return 0;
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | uint8_t(bytes[at + tag.size() + size_t(i)]);
    int64_t seconds = int64_t(v);
    return seconds > 0 ? seconds : 0;
}

GameSnapshot ScanGameFolder(const fs::path& folder, ScanCache* cache) {
    GameSnapshot s;
    s.folder = folder;
    std::unordered_set<std::string> seenManifests;
    for (PackKind kind : {PackKind::Resources, PackKind::Behavior, PackKind::Skins}) {
        for (const auto& dir : Subfolders(folder / PackKindFolder(kind))) {
            if (cache) seenManifests.insert((dir / "manifest.json").native());
            if (auto pack = ReadPack(dir, kind, cache, s.damaged)) s.packs.push_back(std::move(*pack));
        }
    }
    if (cache) {
        // Forget packs that are gone, so the cache never outgrows the folder.
        std::erase_if(cache->manifests,
                      [&](const auto& e) { return !seenManifests.count(e.first); });
    }
    std::stable_sort(s.packs.begin(), s.packs.end(), [](const auto& a, const auto& b) {
        return a.kind != b.kind ? a.kind < b.kind : a.name < b.name;
    });
    for (size_t i = 0; i < s.packs.size(); ++i) s.byUuid.emplace(s.packs[i].uuid, i);
    for (const auto& dir : Subfolders(folder / "minecraftWorlds")) s.worlds.push_back(ReadWorld(dir));
    std::stable_sort(s.worlds.begin(), s.worlds.end(),
                     [](const auto& a, const auto& b) { return a.lastPlayed > b.lastPlayed; });
    for (const auto& dir : Subfolders(folder / "world_templates")) {
        IndexedTemplate t{dir.filename().string(), "", dir, {}};
        IndexedPack manifest;
        if (ParseIndexedManifest(ReadSmall(dir / "manifest.json", maxManifestBytes), manifest,
                                 nullptr))
            t.name = TranslatedName(dir, manifest.name);
        if (t.name.empty()) t.name = FirstLine(ReadSmall(dir / "levelname.txt", 4096));
        if (t.name.empty()) t.name = t.id;
        if (IsFile(dir / "world_icon.jpeg")) t.icon = dir / "world_icon.jpeg";
        s.templates.push_back(std::move(t));
    }
    s.globalPacks = ReadPackList(folder / "minecraftpe" / "global_resource_packs.json");
    return s;
}

const IndexedPack* GameSnapshot::Find(const std::string& uuid) const {
    auto it = byUuid.find(uuid);
    if (it == byUuid.end()) it = byUuid.find(LowerUuid(uuid));
    return it == byUuid.end() ? nullptr : &packs[it->second];
}

const IndexedWorld* GameSnapshot::FindWorld(const std::string& idOrName) const {
    for (const auto& w : worlds)
        if (w.id == idOrName) return &w;
    for (const auto& w : worlds)
        if (w.name == idOrName) return &w;
    return nullptr;
}

namespace {
bool Lists(const PackListRead& list, const std::string& uuid) {
    return std::any_of(list.entries.begin(), list.entries.end(),
                       [&](const PackListEntry& e) { return e.uuid == uuid; });
}
}  // namespace

std::vector<const IndexedWorld*> GameSnapshot::WorldsUsing(const std::string& uuid) const {
    std::string lower = LowerUuid(uuid);
    std::vector<const IndexedWorld*> found;
    for (const auto& w : worlds)
        if (Lists(w.behaviorPacks, lower) || Lists(w.resourcePacks, lower)) found.push_back(&w);
    return found;
}

std::vector<const IndexedPack*> GameSnapshot::Dependents(const std::string& uuid) const {
    std::string lower = LowerUuid(uuid);
    std::vector<const IndexedPack*> found;
    for (const auto& p : packs) {
        if (p.uuid == lower) continue;
        if (std::any_of(p.dependencies.begin(), p.dependencies.end(),
                        [&](const PackListEntry& d) { return d.uuid == lower; }))
            found.push_back(&p);
    }
    return found;
}

bool GameSnapshot::GloballyOn(const std::string& uuid) const {
    return Lists(globalPacks, LowerUuid(uuid));
}

// --- the following thread ---

GameIndex::GameIndex(std::function<void()> changed_) : changed(std::move(changed_)) {
    wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

GameIndex::~GameIndex() {
    Stop();
    if (wakeFd >= 0) ::close(wakeFd);
}

void GameIndex::Stop() {
    if (!thread.joinable()) return;
    stopping = true;
    uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(wakeFd, &one, sizeof one);
    thread.join();
    stopping = false;
}

void GameIndex::Follow(const fs::path& folder) {
    Stop();
    thread = std::thread([this, folder] { Run(folder); });
}

std::shared_ptr<const GameSnapshot> GameIndex::Snapshot() const {
    std::lock_guard lock(mutex);
    return current;
}

void GameIndex::Refresh() {
    refresh = true;
    uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(wakeFd, &one, sizeof one);
}

std::shared_ptr<const GameSnapshot> GameIndex::WaitNewer(uint64_t after,
                                                         std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex);
    published.wait_for(lock, timeout, [&] { return current && current->generation > after; });
    return current;
}

void GameIndex::Publish(GameSnapshot snapshot) {
    {
        std::lock_guard lock(mutex);
        snapshot.generation = ++generation;
        current = std::make_shared<const GameSnapshot>(std::move(snapshot));
    }
    published.notify_all();
    if (changed) changed();
}

namespace {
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
    auto scan = [&] {
        GameSnapshot s = ScanGameFolder(folder, &cache);
        if (inotifyFd >= 0) watches.Update(folder, s);
        Publish(std::move(s));
    };
    if (inotifyFd >= 0) watches.Update(folder, GameSnapshot{});  // before the scan: miss nothing
    scan();
    alignas(inotify_event) char buffer[16 * 1024];
    while (!stopping) {
        pollfd fds[2] = {{wakeFd, POLLIN, 0}, {inotifyFd, POLLIN, 0}};
        if (::poll(fds, inotifyFd >= 0 ? 2 : 1, -1) < 0 && errno != EINTR) break;
        bool dirty = false;
        if (fds[0].revents & POLLIN) {
            uint64_t n;
            [[maybe_unused]] auto r = ::read(wakeFd, &n, sizeof n);
            if (stopping) break;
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
            more = ::poll(&quiet, 1, 50) > 0 && !stopping;
        }
        if (dirty && !stopping) scan();
    }
    if (inotifyFd >= 0) ::close(inotifyFd);
}

}  // namespace Game
