// What the in-your-game page is given from a game index snapshot: the order of the packs, each
// resource pack's place among the installed ones, the worlds using a pack and the packs needing it.
#include <gtest/gtest.h>

#include "platform/desktop/GameContents.h"

namespace {

Game::IndexedPack Pack(std::string uuid, std::string name, Game::PackKind kind,
                       std::vector<std::string> needs = {}) {
    Game::IndexedPack p;
    p.uuid = std::move(uuid);
    p.name = std::move(name);
    p.kind = kind;
    p.version = {1, 2, 0};
    for (auto& n : needs) p.dependencies.push_back({n, {1, 0, 0}});
    return p;
}

Game::IndexedWorld World(std::string name, std::vector<std::string> behavior,
                         std::vector<std::string> resources) {
    Game::IndexedWorld w;
    w.id = name;
    w.name = std::move(name);
    w.behaviorPacks.status = w.resourcePacks.status = Game::PackListRead::Status::Read;
    for (auto& u : behavior) w.behaviorPacks.entries.push_back({u, {1, 0, 0}});
    for (auto& u : resources) w.resourcePacks.entries.push_back({u, {1, 0, 0}});
    return w;
}

std::vector<std::string> NamesOf(const Platform::GameContents& c) {
    std::vector<std::string> out;
    for (const auto& p : c.packs) out.push_back(p.name);
    return out;
}

}  // namespace

TEST(GameContents, PacksOnComeFirstInGlobalOrderWithWorldsAndDependents) {
    using K = Game::PackKind;
    Game::GameSnapshot s;
    s.folder = "/game";
    // By kind, then name, as the scan gives them.
    s.packs = {Pack("r-a", "Alpha", K::Resources), Pack("r-b", "Beta", K::Resources),
               Pack("r-c", "Gamma", K::Resources), Pack("b-a", "Mobs", K::Behavior, {"r-c", "r-c"}),
               Pack("s-a", "Skins", K::Skins)};
    s.IndexUuids();
    // A pack that is not installed, a behaviour pack and a repeated entry take no place.
    s.globalPacks.status = Game::PackListRead::Status::Read;
    for (const char* u : {"r-c", "gone", "b-a", "r-a", "r-c"})
        s.globalPacks.entries.push_back({u, {1, 0, 0}});
    s.worlds = {World("Farm", {"b-a"}, {"r-c", "r-c"}), World("Keep", {}, {"r-c"})};
    s.worlds[1].behaviorPacks.status = Game::PackListRead::Status::Damaged;

    auto c = Platform::Desktop::GameContentsOf(s);
    EXPECT_EQ(NamesOf(c), (std::vector<std::string>{"Gamma", "Alpha", "Beta", "Mobs", "Skins"}));
    EXPECT_EQ(c.packs[0].globalPlace, 0);
    EXPECT_EQ(c.packs[1].globalPlace, 1);
    EXPECT_EQ(c.packs[2].globalPlace, -1);
    EXPECT_EQ(c.packs[3].globalPlace, -1);  // behaviour packs are never in the global list's order
    EXPECT_EQ(c.packs[0].worlds, (std::vector<std::string>{"Farm", "Keep"}));
    EXPECT_EQ(c.packs[0].dependents, (std::vector<std::string>{"Mobs"}));
    EXPECT_TRUE(c.packs[1].worlds.empty());
    EXPECT_EQ(c.packs[3].kind, "behavior");
    EXPECT_EQ(c.packs[3].version, "1.2.0");
    ASSERT_EQ(c.worlds.size(), 2u);
    EXPECT_EQ(c.worlds[0].packs, 3);
    EXPECT_FALSE(c.worlds[0].damaged);
    EXPECT_TRUE(c.worlds[1].damaged);
    EXPECT_FALSE(c.globalListDamaged);
}
