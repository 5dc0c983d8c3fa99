#pragma once
// What is in a game folder, read once and kept current: every pack (ours or not) with its
// manifest's uuid, version, name and dependencies, the worlds with their names, pictures, last
// play and pack lists, the world templates, and the global resource pack list.
//
// ScanGameFolder reads it all; it touches only the folder and may run on any thread.
// GameIndex runs the scan on a thread of its own, then follows the folder with inotify (the game
// or another tool may change it) and rescans what changed. Readers take the current snapshot,
// an immutable value they may keep for as long as they like; taking it never reads a file.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "game/GamePath.h"
#include "game/PackArchive.h"
#include "game/PackListFile.h"

namespace Game {

struct IndexedPack {
    std::string uuid;  // lower case
    PackVersion version{};
    std::string name;  // the manifest's name, or its translation in texts/en_US.lang
    PackKind kind = PackKind::Resources;
    GamePath folder;
    std::vector<PackListEntry> dependencies;

    // Its pack_icon.png, which may not exist (checked when drawn).
    GamePath Icon() const { return GamePath(folder.string() + "/pack_icon.png"); }
};

struct IndexedWorld {
    std::string id;  // its folder's name under minecraftWorlds/
    std::string name;  // levelname.txt, else the id
    GamePath folder;
    GamePath icon;  // world_icon.jpeg, when there is one
    int64_t lastPlayed = 0;      // seconds since 1970: level.dat's LastPlayed, else db/'s newest
    PackListRead behaviorPacks;
    PackListRead resourcePacks;
};

struct IndexedTemplate {
    std::string id;
    std::string name;
    GamePath folder;
    GamePath icon;
};

struct GameSnapshot {
    std::filesystem::path folder;
    std::vector<IndexedPack> packs;    // by kind, then name
    std::vector<IndexedWorld> worlds;  // newest played first
    bool worldsRead = true;            // false: the worlds were left for later (empty)
    std::vector<IndexedTemplate> templates;
    PackListRead globalPacks;
    std::vector<std::string> damaged;  // manifests that could not be read, with why
    uint64_t generation = 0;           // counts the scans
    std::vector<uint32_t> byUuid;      // into `packs`, in uuid order (IndexUuids)

    // Fills byUuid; after `packs` is complete.
    void IndexUuids();
    const IndexedPack* Find(std::string_view uuid) const;
    bool Has(std::string_view lowerUuid) const;
    const IndexedWorld* FindWorld(const std::string& idOrName) const;
    // Worlds whose lists name the pack.
    std::vector<const IndexedWorld*> WorldsUsing(const std::string& uuid) const;
    // Installed packs that list `uuid` among their dependencies.
    std::vector<const IndexedPack*> Dependents(const std::string& uuid) const;
    // Whether the global list turns the pack on.
    bool GloballyOn(const std::string& uuid) const;
};

// What a scan read, kept for the next scan: each pack, world and template folder with the
// stamps (size, dates, inode) of the files it was read from, and each listed folder's stamp
// with its subfolders. The next scan stats those files and reads again only what no longer
// matches. Entries written so close to a scan that a later write could keep the same stamp are
// read again whatever their stamp says.
struct ScanCache {
    ScanCache();
    ~ScanCache();
    ScanCache(ScanCache&&) noexcept;
    ScanCache& operator=(ScanCache&&) noexcept;

    size_t read = 0;  // folders and entries the last scan read anew; the others came from here
    struct Data;
    std::unique_ptr<Data> data;  // empty until a scan or a load fills it
};

// With a cache, reads again only what changed since the scan that filled it, and refills it.
// Without `worlds`, minecraftWorlds is left alone: the cache keeps what it knew of it.
GameSnapshot ScanGameFolder(const std::filesystem::path& folder, ScanCache* cache = nullptr,
                            bool worlds = true);

// The cache kept between runs, one file per game folder. Loading is all or nothing: a file that
// is damaged, of another format version or of another folder leaves `cache` empty and says why.
bool SaveScanCache(const std::filesystem::path& file, const std::filesystem::path& folder,
                   const ScanCache& cache, std::string* error = nullptr);
bool LoadScanCache(const std::filesystem::path& file, const std::filesystem::path& folder,
                   ScanCache& cache, std::string* error = nullptr);
// The file for `folder` in the cache folder `cacheFolder`.
std::filesystem::path ScanCacheFile(const std::filesystem::path& cacheFolder,
                                    const std::filesystem::path& folder);
// Beside it, the start-up sweep's note of the folders it found clean (PackInstaller).
std::filesystem::path SweptFoldersFile(const std::filesystem::path& cacheFolder,
                                       const std::filesystem::path& folder);

// A pack's manifest.json text into `out` (folder and icon left to the caller); false with
// `error` when it is damaged.
bool ParseIndexedManifest(std::string_view text, IndexedPack& out, std::string* error);
// LastPlayed of a level.dat (little-endian NBT); 0 when it has none.
int64_t LevelDatLastPlayed(std::string_view bytes);

class GameIndex {
public:
    // `changed` runs on the index's thread after each scan that published a new snapshot.
    // With a `cacheFolder`, what was read is kept there between runs, so a start reads again
    // only what changed while the app was not running.
    explicit GameIndex(std::function<void()> changed = nullptr,
                       std::filesystem::path cacheFolder = {});
    ~GameIndex();
    GameIndex(const GameIndex&) = delete;
    GameIndex& operator=(const GameIndex&) = delete;

    // Starts following `folder` (a scan first); a different folder replaces the one followed.
    void Follow(const std::filesystem::path& folder);
    // The last published snapshot; null until the first scan is done.
    std::shared_ptr<const GameSnapshot> Snapshot() const;
    // Asks for a rescan (after a change of our own, so readers need not wait for inotify).
    void Refresh();
    // The worlds are read (and followed) from the first time someone asks for them on: a start
    // that only lists add-ons leaves hundreds of world folders alone.
    void WantWorlds();
    // Blocks until a snapshot newer than `generation` is published or `timeout` runs out (for
    // the command line and tests).
    std::shared_ptr<const GameSnapshot> WaitNewer(uint64_t generation,
                                                 std::chrono::milliseconds timeout) const;
    // Asks for the worlds and blocks until a snapshot has them or `timeout` runs out.
    std::shared_ptr<const GameSnapshot> WaitWorlds(std::chrono::milliseconds timeout);
    // Stops following; `changed` is not called after it returns. The snapshot stays.
    void Stop();

private:
    void Run(std::filesystem::path folder);
    void Publish(GameSnapshot snapshot);

    std::function<void()> changed;
    std::filesystem::path cacheFolder;
    mutable std::mutex mutex;
    mutable std::condition_variable published;
    std::shared_ptr<const GameSnapshot> current;
    uint64_t generation = 0;
    int wakeFd = -1;  // eventfd: stop or refresh
    std::atomic<bool> stopping{false};
    std::atomic<bool> refresh{false};
    std::atomic<bool> wantWorlds{false};
    std::thread thread;
};

}  // namespace Game
