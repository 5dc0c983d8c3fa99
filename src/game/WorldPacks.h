#pragma once
// Turning packs on and off in a world: behaviour packs go to its world_behavior_packs.json,
// resource packs to its world_resource_packs.json, each with the installed packs it depends on
// (manifest "dependencies", followed through). And taking packs out of every list of a game
// folder when they are removed. The list files keep what others put there (PackListFile.h);
// callers hold the game folder's lock.
#include <filesystem>
#include <string>
#include <vector>

#include "game/GameIndex.h"

namespace Game {

struct GamePackRef {
    std::string uuid;
    PackVersion version{};
    PackKind kind = PackKind::Resources;
};

struct ListsChange {
    bool changed = false;
    std::vector<std::string> errors;  // a damaged list (left as it is) or a failed write, each
    bool Ok() const { return errors.empty(); }
};

// `packs` with the installed packs they depend on, each once; a dependency not installed is
// left out (the game reports it; we cannot turn on what is not there).
std::vector<GamePackRef> WithDependencies(const std::vector<GamePackRef>& packs,
                                          const GameSnapshot& installed);

// Adds the packs (with their dependencies) to the world's lists. Skin packs have no world list.
ListsChange TurnOnInWorld(const std::filesystem::path& worldFolder,
                          const std::vector<GamePackRef>& packs, const GameSnapshot& installed);
// Removes exactly the packs' entries, and those of dependencies that no pack left in the world
// still needs.
ListsChange TurnOffInWorld(const std::filesystem::path& worldFolder,
                           const std::vector<GamePackRef>& packs, const GameSnapshot& installed);
// How the game's packs stand against `packs` (an archive's or a catalogue entry's): Older when
// the game has one of them at a lower version (an update), Installed when it has all of them at
// their versions or newer, else Missing. A pack of the same uuid but another kind counts as not
// there.
enum class PacksInGame { Missing, Installed, Older };
PacksInGame ComparePacks(const GameSnapshot& installed, const std::vector<GamePackRef>& packs);

// Whether every behaviour and resource pack of `packs` is listed in the world.
bool OnInWorld(const IndexedWorld& world, const std::vector<GamePackRef>& packs);

// Takes the uuids out of the global list and every world's two lists.
ListsChange RemoveFromAllLists(const std::filesystem::path& gameFolder,
                               const std::vector<std::string>& uuids);

std::filesystem::path GlobalPackListPath(const std::filesystem::path& gameFolder);

}  // namespace Game
