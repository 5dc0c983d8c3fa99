#include "game/GameFolder.h"

#include <algorithm>
#include <system_error>

#include "game/GameFolderChoice.h"

namespace fs = std::filesystem;

namespace Game {

namespace {
bool IsDir(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}
}  // namespace

fs::path ResolveNamedGameFolder(const fs::path& named) {
    fs::path inner = named / "games" / "com.mojang";
    return IsDir(inner) ? inner : named;
}

std::vector<fs::path> ExistingGameFolders(const std::string& named,
                                          const std::vector<fs::path>& standard) {
    std::vector<fs::path> found;
    auto add = [&](const fs::path& p) {
        if (IsDir(p) && std::find(found.begin(), found.end(), p) == found.end()) found.push_back(p);
    };
    if (!named.empty()) add(ResolveNamedGameFolder(named));
    for (const auto& p : standard) add(p);
    return found;
}

std::optional<fs::path> ChooseGameFolder(const std::string& named,
                                         const std::vector<fs::path>& standard, bool* several) {
    std::vector<GameFolderPlace> places;
    for (const auto& p : standard) places.push_back({p, p.string(), {}});
    auto pick = PickGameFolder(named, std::move(places));
    if (several) *several = pick.places.size() > 1;
    return pick.folder;
}

}  // namespace Game
