#pragma once
// Which game folder (games/com.mojang) the player plays in. A launcher can keep several: the
// native one, the Flatpak one, and a data folder of its own for any profile. The one played most
// recently wins, judged by what the game writes while it runs (minecraftpe/options.txt and the
// worlds' db/ files), not by the folder's own date, which only moves when an entry is added or
// removed. A folder the player named that does not exist is an error, never a silent fallback.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Game {

using FileTime = std::filesystem::file_time_type;

struct GameFolderPlace {
    std::filesystem::path folder;  // games/com.mojang
    std::string source;            // "native", "flatpak", "profile NAME", "chosen"
    std::optional<FileTime> lastPlayed;
};

// The newest modification among the entries of `dir`; empty when it has none (or is not there).
std::optional<FileTime> NewestFileIn(const std::filesystem::path& dir);
// Newest of minecraftpe/options.txt and every file in minecraftWorlds/*/db/; empty when the
// game has never written either.
std::optional<FileTime> LastPlayed(const std::filesystem::path& gameFolder);

struct LauncherProfile {
    std::string name;
    std::filesystem::path dataFolder;  // a launcher data folder (holding games/com.mojang)
};
// The profiles with a data folder of their own in a launcher data folder's
// profiles/profiles.ini (groups of key=value lines; "dataDirCustom=true" with "dataDir=PATH").
std::vector<LauncherProfile> LauncherProfiles(const std::filesystem::path& launcherDataFolder);

struct GameFolderPick {
    std::optional<std::filesystem::path> folder;
    std::string error;          // set when a named folder does not exist
    bool named = false;         // the folder is the named one
    // What was considered; their last play only when it decided between several.
    std::vector<GameFolderPlace> places;
};

// The places that exist, each once, in the given order; with their last play when asked.
std::vector<GameFolderPlace> ExistingGameFolderPlaces(std::vector<GameFolderPlace> places,
                                                     bool readLastPlay);

// The named folder when given (an error when it does not exist), else the most recently played
// of `places` that exist (the first of them when none was ever played).
GameFolderPick PickGameFolder(const std::string& named, std::vector<GameFolderPlace> places);

}  // namespace Game
