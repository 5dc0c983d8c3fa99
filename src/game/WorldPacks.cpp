/*
 * Edits the pack lists of worlds and of the whole game folder, and answers questions about packs
 * from an earlier scan. Turning packs on or off first widens the request with WithDependencies,
 * then edits the world's two list files, and Note folds each edit into one ListsChange. Once
 * writing has begun, a failed list does not stop the next one, so a result can hold both changes
 * and errors.
 */
#include "game/WorldPacks.h"

#include <algorithm>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace Game {

namespace {
constexpr const char* behaviorList = "world_behavior_packs.json";
constexpr const char* resourceList = "world_resource_packs.json";

void Note(ListsChange& change, const PackListEdit& edit) {
    if (edit.Changed()) change.changed = true;
    if (!edit.Ok()) change.errors.push_back(edit.error);
}

void Split(const std::vector<GamePackRef>& packs, std::vector<PackListEntry>& behavior,
           std::vector<PackListEntry>& resources) {
    for (const auto& p : packs) {
        if (p.kind == PackKind::Behavior) behavior.push_back({LowerUuid(p.uuid), p.version});
        if (p.kind == PackKind::Resources) resources.push_back({LowerUuid(p.uuid), p.version});
    }
}
}  // namespace

fs::path GlobalPackListPath(const fs::path& gameFolder) {
    return gameFolder / "minecraftpe" / "global_resource_packs.json";
}

std::vector<GamePackRef> WithDependencies(const std::vector<GamePackRef>& packs,
                                          const GameSnapshot& installed) {
    std::vector<GamePackRef> all;
    std::set<std::string> seen;
    // Used as a stack and filled back to front, so packs come off in the order given, each
    // followed by its dependencies. For A and B, where A needs C, the result is A, C, B.
    std::vector<GamePackRef> todo(packs.rbegin(), packs.rend());
    while (!todo.empty()) {
        GamePackRef p = todo.back();
        todo.pop_back();
        p.uuid = LowerUuid(p.uuid);
        // The first sight of a uuid wins, which also ends circles of dependencies.
        if (!seen.insert(p.uuid).second) continue;
        all.push_back(p);
        const IndexedPack* pack = installed.Find(p.uuid);
        // A requested pack that is not installed stays in the result; only its dependencies cannot
        // be followed.
        if (!pack) continue;
        for (auto it = pack->dependencies.rbegin(); it != pack->dependencies.rend(); ++it) {
            if (const IndexedPack* dep = installed.Find(it->uuid))
                todo.push_back({dep->uuid, dep->version, dep->kind});
        }
    }
    return all;
}

ListsChange TurnOnInWorld(const fs::path& worldFolder, const std::vector<GamePackRef>& packs,
                          const GameSnapshot& installed) {
    ListsChange change;
    std::vector<PackListEntry> behavior, resources;
    Split(WithDependencies(packs, installed), behavior, resources);
    // Check both first, so a damaged list never leaves the world half turned on.
    for (const char* name : {behaviorList, resourceList}) {
        auto read = ReadPackList(worldFolder / name);
        if (!read.Ok()) change.errors.push_back(read.error + "; it was left as it is");
    }
    if (!change.Ok()) return change;
    if (!behavior.empty()) Note(change, AddToPackList(worldFolder / behaviorList, behavior));
    if (!resources.empty()) Note(change, AddToPackList(worldFolder / resourceList, resources));
    return change;
}

ListsChange TurnOffInWorld(const fs::path& worldFolder, const std::vector<GamePackRef>& packs,
                           const GameSnapshot& installed) {
    ListsChange change;
    std::set<std::string> drop;
    for (const auto& p : WithDependencies(packs, installed)) drop.insert(p.uuid);
    // A dependency stays when a pack that remains in the world's lists needs it too.
    std::set<std::string> own;
    for (const auto& p : packs) own.insert(LowerUuid(p.uuid));
    std::vector<GamePackRef> remaining;
    // The kind filled in here has no effect: WithDependencies follows uuids, and the erase below
    // looks at nothing else.
    for (const char* name : {behaviorList, resourceList})
        for (const auto& e : ReadPackList(worldFolder / name).entries)
            if (!drop.count(e.uuid)) remaining.push_back({e.uuid, e.version, PackKind::Resources});
    // Say A is turned off, B stays, and both need C: `drop` starts as A and C, `remaining` is B,
    // which widens to B and C, so C is spared and only A goes. Packs asked for by name are not
    // spared, even when a remaining pack needs them.
    for (const auto& p : WithDependencies(remaining, installed))
        if (!own.count(p.uuid)) drop.erase(p.uuid);
    std::vector<std::string> uuids(drop.begin(), drop.end());
    for (const char* name : {behaviorList, resourceList})
        Note(change, RemoveFromPackList(worldFolder / name, uuids));
    return change;
}

PacksInGame ComparePacks(const GameSnapshot& installed, const std::vector<GamePackRef>& packs) {
    bool all = true, older = false;
    for (const auto& pack : packs) {
        const IndexedPack* there = installed.Find(LowerUuid(pack.uuid));
        if (!there || there->kind != pack.kind)
            all = false;
        else if (there->version < pack.version)
            older = true;
    }
    // Older outranks a missing pack: with one pack at a lower version and another absent, the
    // answer is Older. An empty request gives Missing.
    if (older) return PacksInGame::Older;
    return all && !packs.empty() ? PacksInGame::Installed : PacksInGame::Missing;
}

bool OnInWorld(const IndexedWorld& world, const std::vector<GamePackRef>& packs) {
    bool any = false;
    for (const auto& p : packs) {
        std::string uuid = LowerUuid(p.uuid);
        if (p.kind == PackKind::Behavior && !world.behaviorPacks.Lists(uuid)) return false;
        if (p.kind == PackKind::Resources && !world.resourcePacks.Lists(uuid)) return false;
        // Skin packs are passed over, so a request with nothing else in it, or an empty one, gives
        // false.
        any = any || p.kind != PackKind::Skins;
    }
    return any;
}

ListsChange RemoveFromAllLists(const fs::path& gameFolder, const std::vector<std::string>& uuids) {
    ListsChange change;
    Note(change, RemoveFromPackList(GlobalPackListPath(gameFolder), uuids));
    std::error_code ec;
    // With the error code forms, a missing worlds folder ends the loop at once instead of
    // throwing.
    for (fs::directory_iterator it(gameFolder / "minecraftWorlds", ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code e;
        // is_directory follows symbolic links, so the second test is what keeps a linked folder's
        // lists from being edited.
        if (!it->is_directory(e) || it->is_symlink(e)) continue;
        for (const char* name : {behaviorList, resourceList})
            Note(change, RemoveFromPackList(it->path() / name, uuids));
    }
    return change;
}

}  // namespace Game
