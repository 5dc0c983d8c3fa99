// The game index: what a scan finds (packs ours or not, worlds and their names, pictures, last
// play and lists, templates), and the index following changes made behind the app's back.
#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "common/ZipFixture.h"
#include "game/GameIndex.h"

using namespace TestSupport;
using namespace Game;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {
// In the scan test this id belongs to both the resource pack and the template, while b is the
// behavior pack that a world's list names. In the follow test it is the pack that gets removed and
// b the one that arrives.
const std::string a = "11111111-2222-4333-8444-555555555555";
const std::string b = "66666666-7777-4888-9999-aaaaaaaaaaaa";
}  // namespace

TEST(GameIndex, ScanFindsPacksWorldsTemplatesAndLists) {
    TempDir g;
    // Three things a strict reader would trip over: a byte order mark and a comment line ahead of
    // the JSON, a version given as text, and a name that is only a key. The key is looked up in
    // en_US.lang below, where the tab, the trailing #c and the CR must not end up in the name.
    g.Write("resource_packs/theirs/manifest.json",
            "\xEF\xBB\xBF// a comment\n" + Manifest(a, R"("2.1.0")", "resources", "pack.name"));
    g.Write("resource_packs/theirs/texts/en_US.lang", "pack.name=Their Pack\t#c\r\n");
    g.Write("resource_packs/theirs/pack_icon.png", "png");
    g.Write("behavior_packs/ours/manifest.json", Manifest(b, "[1, 0, 0]", "data", "Ours"));
    g.Write("behavior_packs/broken/manifest.json", "{");
    // A valid manifest with the same uuid as "ours" but version 9.0.0. If folders with this prefix
    // were scanned, the pack count below would be 3.
    g.Write("behavior_packs/.vantor-tmp-x/manifest.json", Manifest(b, "[9, 0, 0]", "data"));
    // A folder without a manifest is neither a pack nor damaged, so it adds to neither count
    // below.
    g.Write("skin_packs/notapack/readme.txt", "");
    g.Write("minecraftWorlds/old/levelname.txt", "\xEF\xBB\xBFOld World\n");
    g.Write("minecraftWorlds/old/level.dat", LevelDat(1000));
    g.Write("minecraftWorlds/new/level.dat", LevelDat(2000));
    g.Write("minecraftWorlds/new/world_icon.jpeg", "jpg");
    // The raw string ends just after the opening quote of the id, so the pieces join to
    // [{"pack_id":"6666..."}].
    g.Write("minecraftWorlds/new/world_behavior_packs.json", R"([{"pack_id":")" + b + "\"}]");
    // A list that can't be read marks only itself: the world is still found, and its behavior list
    // still counts in WorldsUsing(b).
    g.Write("minecraftWorlds/new/world_resource_packs.json", "{damaged");
    g.Write("world_templates/t1/manifest.json", Manifest(a, "[1,0,0]", "world_template", "Tmpl"));
    g.Write("minecraftpe/global_resource_packs.json", R"([{"pack_id":")" + a + "\"}]");

    auto s = ScanGameFolder(g.path);
    ASSERT_EQ(s.packs.size(), 2u);
    EXPECT_EQ(s.packs[0].name, "Their Pack");
    EXPECT_EQ(s.packs[0].version, (PackVersion{2, 1, 0}));
    EXPECT_EQ(s.packs[0].Icon(), g / "resource_packs/theirs/pack_icon.png");
    EXPECT_EQ(s.packs[1].kind, PackKind::Behavior);
    EXPECT_EQ(s.packs[1].version, (PackVersion{1, 0, 0}));
    ASSERT_EQ(s.damaged.size(), 1u);
    EXPECT_NE(s.damaged[0].find("broken"), std::string::npos);

    ASSERT_EQ(s.worlds.size(), 2u);
    EXPECT_EQ(s.worlds[0].id, "new");  // newest first
    // This world has no levelname.txt, so its folder name serves as its name.
    EXPECT_EQ(s.worlds[0].name, "new");
    EXPECT_EQ(s.worlds[0].lastPlayed, 2000);
    EXPECT_FALSE(s.worlds[0].icon.empty());
    EXPECT_FALSE(s.worlds[0].resourcePacks.Ok());
    EXPECT_EQ(s.worlds[1].name, "Old World");
    // Found by its shown name, not its folder "old". The result points into s.worlds, so it is
    // good only as long as s is.
    EXPECT_EQ(s.FindWorld("Old World"), &s.worlds[1]);
    ASSERT_EQ(s.WorldsUsing(b).size(), 1u);
    EXPECT_TRUE(s.GloballyOn(a));
    ASSERT_EQ(s.templates.size(), 1u);
    EXPECT_EQ(s.templates[0].name, "Tmpl");
}

TEST(GameIndex, LevelDatWithoutLastPlayedFallsBackToTheDatabase) {
    EXPECT_EQ(LevelDatLastPlayed(""), 0);
    // The length is explicit because the text holds a NUL, which would end a plain C string. 1 + 2
    // + 10 + 1 bytes make 14, leaving a single byte where the value should be.
    EXPECT_EQ(LevelDatLastPlayed(std::string("\x04\x0a\x00LastPlayed\x01", 14)), 0);  // cut short
    TempDir g;
    g.Write("minecraftWorlds/w/level.dat", "garbage");
    g.Write("minecraftWorlds/w/db/CURRENT", "MANIFEST-1");
    // Read as Unix seconds the bound is September 2020. "garbage" holds no time, so only the stamp
    // of a file written just now can pass it.
    EXPECT_GT(ScanGameFolder(g.path).worlds[0].lastPlayed, 1600000000);
}

TEST(GameIndex, FollowsPacksAndWorldsChangedBehindItsBack) {
    TempDir g;
    g.Write("resource_packs/one/manifest.json", Manifest(a, "[1,0,0]", "resources"));
    // Atomic because the callback may run on another thread, and declared before the index so that
    // it outlives it.
    std::atomic<int> notified{0};
    GameIndex index([&] { ++notified; });
    index.WantWorlds();
    index.Follow(g.path);
    auto s = index.WaitNewer(0, 5s);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->packs.size(), 1u);

    // Another tool adds a pack (made aside and renamed in, as installers do).
    g.Write("tmp/two/manifest.json", Manifest(b, "[1,0,0]", "data"));
    // The folder did not exist when following began, so the index has to notice a new kind folder
    // too. The rename then makes the whole pack appear at once, manifest included.
    fs::create_directories(g / "behavior_packs");
    fs::rename(g / "tmp/two", g / "behavior_packs/two");
    ASSERT_TRUE(WaitUntil([&] { return index.Snapshot()->Find(b) != nullptr; }));

    // ...removes one, and a world appears and gets a list.
    fs::remove_all(g / "resource_packs/one");
    ASSERT_TRUE(WaitUntil([&] { return index.Snapshot()->Find(a) == nullptr; }));
    g.Write("minecraftWorlds/w/levelname.txt", "Mine");
    ASSERT_TRUE(WaitUntil([&] { return index.Snapshot()->worlds.size() == 1; }));
    g.Write("minecraftWorlds/w/world_behavior_packs.json", R"([{"pack_id":")" + b + "\"}]");
    ASSERT_TRUE(WaitUntil([&] { return index.Snapshot()->WorldsUsing(b).size() == 1; }));
    // Five states were waited for in turn: the first scan, pack b in, pack a out, the world, its
    // list. The waits keep them from merging, and the bound sits one below.
    EXPECT_GE(notified.load(), 4);

    // Our own lock file is no news.
    uint64_t generation = index.Snapshot()->generation;
    WriteFile(g / ".vantor-addons.lock", "");
    // When the expected result is no change there is nothing to wait for, so a fixed pause gives a
    // rescan time to show as a higher generation.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(index.Snapshot()->generation, generation);
}
