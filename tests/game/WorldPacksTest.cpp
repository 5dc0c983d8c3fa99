// Turning an add-on on and off in a world (both lists, dependencies with it), and taking removed
// packs out of the global list and every world's lists.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/TestSupport.h"
#include "common/ZipFixture.h"
#include "game/WorldPacks.h"

using namespace TestSupport;
using namespace Game;
namespace fs = std::filesystem;

namespace {
const std::string bp = "11111111-2222-4333-8444-555555555555";
const std::string rp = "66666666-7777-4888-9999-aaaaaaaaaaaa";
const std::string lib = "77777777-7777-4888-9999-aaaaaaaaaaaa";
const std::string other = "88888888-7777-4888-9999-aaaaaaaaaaaa";

std::string WithDeps(const std::string& uuid, const std::string& type,
                     const std::vector<std::string>& deps) {
    std::string d;
    for (const auto& u : deps)
        d += std::string(d.empty() ? "" : ",") + R"({"uuid":")" + u + R"(","version":[1,0,0]})";
    d += std::string(d.empty() ? "" : ",") + R"({"module_name":"@minecraft/server","version":"1.8.0"})";
    return R"({"format_version":2,"header":{"name":"P","uuid":")" + uuid +
           R"(","version":[1,0,0]},"modules":[{"type":")" + type + R"("}],"dependencies":[)" + d +
           "]}";
}

// A game folder with the add-on's two packs (the behaviour pack needs the resource pack and a
// library pack), and two worlds.
struct Game2 {
    TempDir dir;
    fs::path world1, world2;
    Game2() {
        dir.Write("behavior_packs/b/manifest.json", WithDeps(bp, "data", {rp, lib}));
        dir.Write("resource_packs/r/manifest.json", WithDeps(rp, "resources", {}));
        dir.Write("behavior_packs/l/manifest.json", WithDeps(lib, "data", {}));
        dir.Write("behavior_packs/o/manifest.json", WithDeps(other, "data", {lib}));
        world1 = dir / "minecraftWorlds/w1";
        world2 = dir / "minecraftWorlds/w2";
        fs::create_directories(world1);
        fs::create_directories(world2);
    }
    GameSnapshot Scan() const { return ScanGameFolder(dir.path); }
    std::vector<GamePackRef> Addon() const {
        return {{bp, {1, 0, 0}, PackKind::Behavior}, {rp, {1, 0, 0}, PackKind::Resources}};
    }
};

std::vector<std::string> Uuids(const fs::path& file) {
    std::vector<std::string> out;
    for (const auto& e : ReadPackList(file).entries) out.push_back(e.uuid);
    return out;
}
}  // namespace

TEST(WorldPacks, OnPutsBothPacksAndDependenciesInTheWorldOffTakesThemOut) {
    Game2 g;
    WriteFile(g.world1 / "world_behavior_packs.json",
              "\xEF\xBB\xBF" R"([{"pack_id":")" + other + R"(","version":[1,0,0],"x":1}])");
    auto on = TurnOnInWorld(g.world1, g.Addon(), g.Scan());
    ASSERT_TRUE(on.Ok()) << on.errors[0];
    EXPECT_TRUE(on.changed);
    EXPECT_EQ(Uuids(g.world1 / "world_behavior_packs.json"),
              (std::vector<std::string>{other, bp, lib}));
    EXPECT_EQ(Uuids(g.world1 / "world_resource_packs.json"), std::vector<std::string>{rp});
    auto scanned = g.Scan();
    EXPECT_TRUE(OnInWorld(*scanned.FindWorld("w1"), g.Addon()));
    EXPECT_FALSE(OnInWorld(*scanned.FindWorld("w2"), g.Addon()));
    EXPECT_FALSE(TurnOnInWorld(g.world1, g.Addon(), g.Scan()).changed);  // twice: no change
    EXPECT_FALSE(fs::exists(g.world2 / "world_behavior_packs.json"));

    // The library stays: the other pack in the world needs it too.
    auto off = TurnOffInWorld(g.world1, g.Addon(), g.Scan());
    ASSERT_TRUE(off.Ok());
    EXPECT_EQ(Uuids(g.world1 / "world_behavior_packs.json"),
              (std::vector<std::string>{other, lib}));
    EXPECT_TRUE(Uuids(g.world1 / "world_resource_packs.json").empty());
    auto kept = nlohmann::json::parse(ReadFile(g.world1 / "world_behavior_packs.json").substr(3));
    EXPECT_EQ(kept[0]["x"], 1);

    // Alone in a world, its dependencies go with it.
    TurnOnInWorld(g.world2, g.Addon(), g.Scan());
    TurnOffInWorld(g.world2, g.Addon(), g.Scan());
    EXPECT_TRUE(Uuids(g.world2 / "world_behavior_packs.json").empty());
}

TEST(WorldPacks, ADamagedListLeavesTheWorldAsItWas) {
    Game2 g;
    WriteFile(g.world1 / "world_resource_packs.json", "[{oops");
    auto on = TurnOnInWorld(g.world1, g.Addon(), g.Scan());
    EXPECT_FALSE(on.Ok());
    ASSERT_EQ(on.errors.size(), 1u);
    EXPECT_NE(on.errors[0].find("world_resource_packs.json"), std::string::npos);
    EXPECT_EQ(ReadFile(g.world1 / "world_resource_packs.json"), "[{oops");
    EXPECT_FALSE(fs::exists(g.world1 / "world_behavior_packs.json"));  // not half turned on
}

TEST(WorldPacks, RemoveTakesPacksOutOfEveryList) {
    Game2 g;
    std::string keep = R"({"pack_id":")" + other + R"(","version":[1,0,0]})";
    auto both = [&](const std::string& id) { return R"({"pack_id":")" + id + R"(","version":[1,0,0]})"; };
    g.dir.Write("minecraftpe/global_resource_packs.json", "[" + both(rp) + "," + keep + "]");
    WriteFile(g.world1 / "world_behavior_packs.json", "[" + keep + "," + both(bp) + "]");
    WriteFile(g.world1 / "world_resource_packs.json", "[" + both(rp) + "]");
    WriteFile(g.world2 / "world_behavior_packs.json", "not json");
    auto change = RemoveFromAllLists(g.dir.path, {bp, rp});
    EXPECT_TRUE(change.changed);
    ASSERT_EQ(change.errors.size(), 1u);  // the damaged list is reported, the others are done
    EXPECT_EQ(Uuids(g.dir / "minecraftpe/global_resource_packs.json"),
              std::vector<std::string>{other});
    EXPECT_EQ(Uuids(g.world1 / "world_behavior_packs.json"), std::vector<std::string>{other});
    EXPECT_TRUE(Uuids(g.world1 / "world_resource_packs.json").empty());
    EXPECT_EQ(ReadFile(g.world2 / "world_behavior_packs.json"), "not json");
}

TEST(WorldPacks, DependentsAreFoundForTheRemoveWarning) {
    Game2 g;
    auto s = g.Scan();
    std::vector<std::string> names;
    for (const auto* p : s.Dependents(lib)) names.push_back(p->uuid);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{bp, other}));
    EXPECT_TRUE(s.Dependents(other).empty());
}

// What the "Update" mark reads: the game's packs against the versions an archive or a catalogue
// entry names.
TEST(WorldPacks, ComparePacksAgainstTheGame) {
    Game2 g;  // bp and rp at 1.0.0
    GameSnapshot game = g.Scan();
    const std::string absent = "99999999-7777-4888-9999-aaaaaaaaaaaa";
    std::string upper = bp;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    struct Case {
        const char* name;
        std::vector<GamePackRef> packs;
        PacksInGame want;
    };
    const Case cases[] = {
        {"higher", {{bp, {1, 1, 0}, PackKind::Behavior}, {rp, {1, 0, 0}, PackKind::Resources}}, PacksInGame::Older},
        {"higher patch", {{rp, {1, 0, 1}, PackKind::Resources}}, PacksInGame::Older},
        {"equal", {{bp, {1, 0, 0}, PackKind::Behavior}, {rp, {1, 0, 0}, PackKind::Resources}}, PacksInGame::Installed},
        {"lower", {{bp, {0, 9, 9}, PackKind::Behavior}}, PacksInGame::Installed},
        {"missing pack", {{bp, {1, 0, 0}, PackKind::Behavior}, {absent, {1, 0, 0}, PackKind::Resources}}, PacksInGame::Missing},
        {"missing and higher", {{absent, {1, 0, 0}, PackKind::Resources}, {bp, {2, 0, 0}, PackKind::Behavior}}, PacksInGame::Older},
        {"same uuid, other kind", {{bp, {2, 0, 0}, PackKind::Resources}}, PacksInGame::Missing},
        {"upper-case uuid", {{upper, {1, 2, 0}, PackKind::Behavior}}, PacksInGame::Older},
        {"no packs", {}, PacksInGame::Missing},
    };
    for (const Case& c : cases) EXPECT_EQ(ComparePacks(game, c.packs), c.want) << c.name;
}
