#include "platform/desktop/GameContents.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace Platform::Desktop {

namespace {
int GroupOf(const Game::IndexedPack& pack, int globalPlace) {
    switch (pack.kind) {
        case Game::PackKind::Resources:
            return globalPlace >= 0 ? 0 : 1;
        case Game::PackKind::Behavior:
            return 2;
        default:
            return 3;
    }
}
}  // namespace

GameContents GameContentsOf(const Game::GameSnapshot& snapshot) {
    GameContents out;
    out.folder = snapshot.folder.string();
    out.generation = snapshot.generation;
    out.globalListDamaged = !snapshot.globalPacks.Ok();

    // The place among installed resource packs, so moving one is never a step past a pack
    // the page does not show.
    std::unordered_map<std::string, int> globalPlace;
    for (const auto& entry : snapshot.globalPacks.entries) {
        const Game::IndexedPack* pack = snapshot.Find(entry.uuid);
        if (pack && pack->kind == Game::PackKind::Resources && !globalPlace.count(entry.uuid))
            globalPlace.emplace(entry.uuid, static_cast<int>(globalPlace.size()));
    }
    std::unordered_map<std::string, std::vector<std::string>> worldsOf, dependentsOf;
    for (const auto& world : snapshot.worlds) {
        std::unordered_set<std::string> named;
        for (const auto* list : {&world.behaviorPacks, &world.resourcePacks})
            for (const auto& entry : list->entries)
                if (named.insert(entry.uuid).second) worldsOf[entry.uuid].push_back(world.name);
    }
    for (const auto& pack : snapshot.packs) {
        std::unordered_set<std::string> named;
        for (const auto& dep : pack.dependencies)
            if (dep.uuid != pack.uuid && named.insert(dep.uuid).second)
                dependentsOf[dep.uuid].push_back(pack.name);
    }

    out.packs.reserve(snapshot.packs.size());
    std::vector<int> groups;
    groups.reserve(snapshot.packs.size());
    for (const auto& pack : snapshot.packs) {
        GamePack p;
        p.uuid = pack.uuid;
        p.name = pack.name.empty() ? pack.folder.filename().string() : pack.name;
        p.version = Game::VersionText(pack.version);
        p.kind = Game::PackKindName(pack.kind);
        p.icon = pack.Icon().string();
        if (auto it = globalPlace.find(pack.uuid); it != globalPlace.end()) p.globalPlace = it->second;
        if (auto it = worldsOf.find(pack.uuid); it != worldsOf.end()) p.worlds = std::move(it->second);
        if (auto it = dependentsOf.find(pack.uuid); it != dependentsOf.end())
            p.dependents = std::move(it->second);
        groups.push_back(GroupOf(pack, p.globalPlace));
        out.packs.push_back(std::move(p));
    }
    // The snapshot is by kind, then name: a stable sort by group keeps the names in order.
    std::vector<size_t> order(out.packs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (groups[a] != groups[b]) return groups[a] < groups[b];
        return groups[a] == 0 && out.packs[a].globalPlace < out.packs[b].globalPlace;
    });
    std::vector<GamePack> sorted;
    sorted.reserve(order.size());
    for (size_t i : order) sorted.push_back(std::move(out.packs[i]));
    out.packs = std::move(sorted);

    for (const auto& world : snapshot.worlds)
        out.worlds.push_back({world.id, world.name, world.icon.string(), world.lastPlayed,
                              static_cast<int>(world.behaviorPacks.entries.size() +
                                               world.resourcePacks.entries.size()),
                              !world.behaviorPacks.Ok() || !world.resourcePacks.Ok()});
    for (const auto& t : snapshot.templates)
        out.templates.push_back({t.id, t.name.empty() ? t.id : t.name, t.icon.string()});
    return out;
}

}  // namespace Platform::Desktop
