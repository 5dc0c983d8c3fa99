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

#include "game/PackArchive.h"
#include "game/PackListFile.h"

namespace Game {

struct IndexedPack {
    std::string uuid;  // lower case
    PackVersion version{};
    std::string name;  // the manifest's name, or its translation in texts/en_US.lang
    PackKind kind = PackKind::Resources;
    std::filesystem::path folder;
    std::filesystem::path icon;  // its pack_icon.png (which may not exist)
    std::vector<PackListEntry> dependencies;
};

struct IndexedWorld {
    std::string id;  // its folder's name under minecraftWorlds/
    std::string name;  // levelname.txt, else the id
    std::filesystem::path folder;
    std::filesystem::path icon;  // world_icon.jpeg, when there is one
    int64_t lastPlayed = 0;      // seconds since 1970: level.dat's LastPlayed, else db/'s newest
    PackListRead behaviorPacks;
    PackListRead resourcePacks;
};

struct IndexedTemplate {
    std::string id;
    std::string name;
    std::filesystem::path folder;
    std::filesystem::path icon;
};

struct GameSnapshot {
    std::filesystem::path folder;
    std::vector<IndexedPack> packs;    // by kind, then name
    std::vector<IndexedWorld> worlds;  // newest played first
    std::vector<IndexedTemplate> templates;
    PackListRead globalPacks;
    std::vector<std::string> damaged;  // manifests that could not be read, with why
    uint64_t generation = 0;           // counts the scans
    std::unordered_map<std::string, size_t> byUuid;  // into `packs`

    const IndexedPack* Find(const std::string& uuid) const;
    const IndexedWorld* FindWorld(const std::string& idOrName) const;
    // Worlds whose lists name the pack.
    std::vector<const IndexedWorld*> WorldsUsing(const std::string& uuid) const;
    // Installed packs that list `uuid` among their dependencies.
    std::vector<const IndexedPack*> Dependents(const std::string& uuid) const;
    // Whether the global list turns the pack on.
    bool GloballyOn(const std::string& uuid) const;
};

// Reused parse results between scans, keyed by a manifest's path, size and date.
struct ScanCache {
    struct Manifest {
        uint64_t size = 0;
        int64_t time = 0;  // nanoseconds
        std::optional<IndexedPack> pack;
        std::string error;
    };
    std::unordered_map<std::string, Manifest> manifests;  // by the manifest's path
};

GameSnapshot ScanGameFolder(const std::filesystem::path& folder, ScanCache* cache = nullptr);

// A pack's manifest.json text into `out` (folder and icon left to the caller); false with
// `error` when it is damaged.
bool ParseIndexedManifest(std::string_view text, IndexedPack& out, std::string* error);
// LastPlayed of a level.dat (little-endian NBT); 0 when it has none.
int64_t LevelDatLastPlayed(std::string_view bytes);

class GameIndex {
public:
    // `changed` runs on the index's thread after each scan that published a new snapshot.
    explicit GameIndex(std::function<void()> changed = nullptr);
    ~GameIndex();
    GameIndex(const GameIndex&) = delete;
    GameIndex& operator=(const GameIndex&) = delete;

    // Starts following `folder` (a scan first); a different folder replaces the one followed.
    void Follow(const std::filesystem::path& folder);
    // The last published snapshot; null until the first scan is done.
    std::shared_ptr<const GameSnapshot> Snapshot() const;
    // Asks for a rescan (after a change of our own, so readers need not wait for inotify).
    void Refresh();
    // Blocks until a snapshot newer than `generation` is published or `timeout` runs out (for
    // the command line and tests).
    std::shared_ptr<const GameSnapshot> WaitNewer(uint64_t generation,
                                                 std::chrono::milliseconds timeout) const;
    // Stops following; `changed` is not called after it returns. The snapshot stays.
    void Stop();

private:
    void Run(std::filesystem::path folder);
    void Publish(GameSnapshot snapshot);

    std::function<void()> changed;
    mutable std::mutex mutex;
    mutable std::condition_variable published;
    std::shared_ptr<const GameSnapshot> current;
    uint64_t generation = 0;
    int wakeFd = -1;  // eventfd: stop or refresh
    std::atomic<bool> stopping{false};
    std::atomic<bool> refresh{false};
    std::thread thread;
};

}  // namespace Game
