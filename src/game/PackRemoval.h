#pragma once
// Removing packs from a game folder, ours or not: each pack's folder (found by the index's scan,
// so a pack whose manifest we would not install is still removable) and its entries in the
// global list and in every world's lists. The caller holds the game folder's lock.
#include <filesystem>
#include <string>
#include <vector>

#include "game/GameIndex.h"

namespace Game {

struct PackRemoval {
    std::vector<std::string> removed;  // uuids whose folders went
    std::vector<std::string> missing;  // uuids not installed
    std::vector<std::string> errors;   // folders that could not go, lists left as they were
    bool Ok() const { return missing.empty() && errors.empty(); }
};

// Installed packs, not among `uuids`, that depend on one of them: "NAME needs NAME" lines.
std::vector<std::string> DependencyWarnings(const GameSnapshot& installed,
                                            const std::vector<std::string>& uuids);

PackRemoval RemovePacks(const std::filesystem::path& gameFolder,
                        const std::vector<std::string>& uuids);

}  // namespace Game
