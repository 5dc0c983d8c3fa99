/*
 * Deletes packs from a game folder and names the installed packs that depend on them. RemovePacks
 * scans the folder afresh, takes away each matching pack folder, then hands the uuids to
 * RemoveFromAllLists in one go. Failures are gathered in the result instead of ending the run, so
 * one stuck folder does not hold up the others.
 */
#include "game/PackRemoval.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <system_error>

#include "game/DurableFile.h"
#include "game/PackInstaller.h"
#include "game/WorldPacks.h"

namespace fs = std::filesystem;

namespace Game {

std::vector<std::string> DependencyWarnings(const GameSnapshot& installed,
                                            const std::vector<std::string>& uuids) {
    std::set<std::string> going;
    // Lower-cased into a set, so a pack named twice, or in two letter cases, is warned about once.
    for (const auto& u : uuids) going.insert(LowerUuid(u));
    std::vector<std::string> lines;
    for (const auto& uuid : going) {
        const IndexedPack* pack = installed.Find(uuid);
        for (const IndexedPack* dependent : installed.Dependents(uuid)) {
            if (going.count(dependent->uuid)) continue;
            lines.push_back(dependent->name + " (" + dependent->uuid + ") needs " +
                            (pack ? pack->name : uuid) + " (" + uuid + ")");
        }
    }
    return lines;
}

PackRemoval RemovePacks(const fs::path& gameFolder, const std::vector<std::string>& uuids) {
    PackRemoval result;
    GameSnapshot installed = ScanGameFolder(gameFolder);
    std::vector<std::string> listed;
    for (const auto& u : uuids) {
        std::string uuid = LowerUuid(u);
        listed.push_back(uuid);
        bool found = false;
        // The loop goes on after a match: each folder carrying this uuid is removed and reported
        // by itself.
        for (const auto& pack : installed.packs) {
            if (pack.uuid != uuid) continue;
            found = true;
            // Renamed to a hidden name first: a crash while deleting never leaves half a pack
            // under its name, and the start-up sweep finishes the job.
            fs::path gone = pack.folder.parent_path() /
                            (std::string(PackInstaller::TempPrefix) + "removed-" +
                             pack.folder.filename().string());
            std::error_code ec;
            // Clears what an interrupted removal may have left under the hidden name; rename
            // cannot replace a directory that is not empty.
            fs::remove_all(gone, ec);
            if (::rename(pack.folder.c_str(), gone.c_str()) != 0) {
                result.errors.push_back("cannot remove " + pack.folder.string() + ": " +
                                        std::strerror(errno));
                continue;
            }
            SyncDirectory(pack.folder.parent_path());
            fs::remove_all(gone, ec);
            result.removed.push_back(uuid);
        }
        if (!found) result.missing.push_back(uuid);
    }
    // A uuid without a folder goes through here too, so its leftover list entries are dropped.
    auto lists = RemoveFromAllLists(gameFolder, listed);
    for (auto& e : lists.errors) result.errors.push_back(std::move(e));
    return result;
}

}  // namespace Game
