#include "game/GameFolder.h"

#include <algorithm>
#include <system_error>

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
    if (several) *several = false;
    auto found = ExistingGameFolders(named, standard);
    if (found.empty()) return std::nullopt;
    if (!named.empty() && found[0] == ResolveNamedGameFolder(named)) return found[0];
    if (found.size() == 1) return found[0];
    if (several) *several = true;
    std::error_code ec;
    return *std::max_element(found.begin(), found.end(), [&](const auto& a, const auto& b) {
        return fs::last_write_time(a, ec) < fs::last_write_time(b, ec);
    });
}

}  // namespace Game
