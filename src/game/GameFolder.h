#pragma once
// Which game data folder (games/com.mojang) to work in. Where a launcher keeps its folder is the
// platform's knowledge (GameLocator on the desktop); this picks among the places it names.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Game {

// A folder the user named: a games/com.mojang folder itself, or a launcher data folder holding
// one (then its games/com.mojang).
std::filesystem::path ResolveNamedGameFolder(const std::filesystem::path& named);

// The game folders that exist: `named` (resolved as above) first, then `standard` in order,
// each once.
std::vector<std::filesystem::path> ExistingGameFolders(
    const std::string& named, const std::vector<std::filesystem::path>& standard);

// The folder to work in: the named one when it exists (none when it does not), else the most
// recently played of the others (GameFolderChoice.h). `several` is set when there was a choice.
std::optional<std::filesystem::path> ChooseGameFolder(
    const std::string& named, const std::vector<std::filesystem::path>& standard,
    bool* several = nullptr);

}  // namespace Game
