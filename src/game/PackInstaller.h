#pragma once
// Puts the packs of an add-on archive into the game's data folder (games/com.mojang):
// resource packs into resource_packs/, behaviour packs into behavior_packs/, skin packs into
// skin_packs/, and resource packs into minecraftpe/global_resource_packs.json so every world
// uses them.
//
// Promises:
// - All or nothing per archive: a refused or failed archive leaves the game folder as it was.
// - A pack whose uuid is installed replaces it in place (same folder), never beside it; an
//   older version is not installed over a newer one; the same version installs again (repair).
// - Each pack is unpacked into a hidden folder beside its target, fsynced, and renamed into
//   place, so a crash at any moment leaves the old pack or the new one, never half of one. The
//   hidden folders a crash leaves are removed (or, for a half-finished swap, put back) by
//   SweepTemporaryFolders, which the app runs at start.
// - Installing the same archive again changes nothing but the pack folders' own files.
// Not thread-safe: one installer call at a time per game folder.
#include <filesystem>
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

struct PackInstallOptions {
    bool turnOnResourcePacks = true;  // add resource packs to the global list
    PackLimits limits;
};

struct PackInstallResult {
    enum class Status { Installed, NewerInstalled, Refused, Failed };
    // What became of the resource packs in the global list.
    enum class GlobalList { TurnedOn, NoResourcePacks, NotAsked, NotChanged };
    Status status = Status::Failed;
    GlobalList globalList = GlobalList::NoResourcePacks;
    std::string message;                // why it was not installed
    std::vector<std::string> warnings;  // installed, but something beside it went wrong
    std::vector<InstalledPack> packs;   // in place now
    bool Ok() const { return status == Status::Installed; }
};

class PackInstaller {
public:
    static constexpr const char* TempPrefix = ".vantor-tmp-";
    static constexpr const char* OldPrefix = ".vantor-old-";

    explicit PackInstaller(std::filesystem::path gameFolder);

    PackInstallResult Install(const std::filesystem::path& archive,
                              const PackInstallOptions& options = {});
    // The packs in the game folder, by kind folder, with a readable manifest.
    std::vector<InstalledPack> InstalledPacks() const;
    // Removes exactly the pack folders with these uuids and their global list entries.
    bool Remove(const std::vector<std::string>& uuids, std::string* error);
    void SweepTemporaryFolders();

    const std::filesystem::path& GameFolder() const { return gameFolder; }
    std::filesystem::path GlobalPackListFile() const;

private:
    std::filesystem::path gameFolder;
};

// Installs `archive` into `gameFolder`: the whole path from an archive file to packs in place.
PackInstallResult InstallPackArchive(const std::filesystem::path& archive,
                                     const std::filesystem::path& gameFolder,
                                     const PackInstallOptions& options = {});

}  // namespace Game
