#pragma once
// Puts the packs of an add-on archive into the game's data folder (games/com.mojang):
// resource packs into resource_packs/, behaviour packs into behavior_packs/, skin packs into
// skin_packs/, world templates into world_templates/, and resource packs into
// minecraftpe/global_resource_packs.json so every world uses them. A world becomes a new folder
// of minecraftWorlds/ under a fresh id, never over an existing world.
//
// Promises:
// - All or nothing per archive, across kills: everything is unpacked into hidden folders beside
//   its targets and flushed, then an intent record is written (".vantor-intent-*.json" in the
//   game folder) naming every move, and only then are the packs, worlds and the list moved into
//   place. SweepTemporaryFolders finishes a recorded install (rolls it forward) and drops an
//   unrecorded one. A move that fails puts back what the earlier moves replaced.
// - A pack whose uuid is installed replaces it in place (same folder), never beside it; an
//   older version is not installed over a newer one; the same version installs again (repair).
// - Installing the same archive again changes nothing but the pack folders' own files.
// Not thread-safe: one installer call at a time per game folder.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/PackArchive.h"

namespace Game {

struct InstalledPack {
    std::string uuid;  // lower case
    PackVersion version{};
    PackKind kind = PackKind::Resources;
    std::string name;
    std::filesystem::path folder;  // absolute
};

struct InstalledWorld {
    std::string id;  // its folder's name in minecraftWorlds/
    std::string name;
    std::filesystem::path folder;  // absolute
};

struct PackInstallOptions {
    bool turnOnResourcePacks = true;  // add resource packs to the global list
    PackLimits limits;
    // Called at each step of the install ("unpacked", "recorded", "moved", "listed"); tests
    // stop the process there.
    std::function<void(const char* step)> onStep;
};

struct PackInstallResult {
    enum class Status { Installed, NewerInstalled, Refused, Failed };
    // What became of the resource packs in the global list.
    enum class GlobalList { TurnedOn, NoResourcePacks, NotAsked, NotChanged };
    Status status = Status::Failed;
    GlobalList globalList = GlobalList::NoResourcePacks;
    Refusal refusal = Refusal::None;    // why, for the screen (Refused, Failed)
    std::string message;                // why it was not installed
    std::vector<std::string> warnings;  // installed, but something beside it went wrong
    std::vector<InstalledPack> packs;   // in place now
    std::vector<InstalledWorld> worlds;
    bool Ok() const { return status == Status::Installed; }
};

class PackInstaller {
public:
    static constexpr const char* TempPrefix = ".vantor-tmp-";
    static constexpr const char* OldPrefix = ".vantor-old-";
    static constexpr const char* IntentPrefix = ".vantor-intent-";

    explicit PackInstaller(std::filesystem::path gameFolder);

    PackInstallResult Install(const std::filesystem::path& archive,
                              const PackInstallOptions& options = {});
    // The packs in the game folder, by kind folder, with a readable manifest.
    std::vector<InstalledPack> InstalledPacks() const;
    // Removes exactly the pack folders with these uuids and their global list entries.
    bool Remove(const std::vector<std::string>& uuids, std::string* error);
    // Finishes or drops what an interrupted install left (see above); run it at start.
    // With a `sweptFile` (ours, outside the game folder), the folders a sweep found clean are
    // noted there with their stamps, and listed again only once they changed.
    void SweepTemporaryFolders(const std::filesystem::path& sweptFile = {});

    const std::filesystem::path& GameFolder() const { return gameFolder; }
    std::filesystem::path GlobalPackListFile() const;

private:
    std::filesystem::path gameFolder;
};

// A fresh world id like the game's own: 12 base64 characters ('/' written as '-').
std::string NewWorldId();

// Installs `archive` into `gameFolder`: the whole path from an archive file to packs in place.
PackInstallResult InstallPackArchive(const std::filesystem::path& archive,
                                     const std::filesystem::path& gameFolder,
                                     const PackInstallOptions& options = {});

}  // namespace Game
