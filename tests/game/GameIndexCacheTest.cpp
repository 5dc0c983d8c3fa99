// The game index kept between runs: what changed in the game folder while the app was not
// running shows on the next start, whatever the change, and a cache file that is damaged, of
// another folder or lying is ignored and written anew.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "common/TestSupport.h"
#include "common/ZipFixture.h"
#include "game/GameIndex.h"
#include "game/ScanCacheData.h"

using namespace TestSupport;
using namespace Game;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {
const std::string a = "11111111-2222-4333-8444-555555555555";
const std::string b = "66666666-7777-4888-9999-aaaaaaaaaaaa";
const std::string c = "cccccccc-dddd-4eee-8fff-000000000000";

std::string List(const std::string& uuid) { return R"([{"pack_id":")" + uuid + R"(","version":[1,0,0]}])"; }

void MakeGame(const TempDir& g) {
    g.Write("resource_packs/textures/manifest.json", Manifest(a, "[1,0,0]", "resources", "pack.name"));
    g.Write("resource_packs/textures/texts/en_US.lang", "pack.name=Old Name\n");
    g.Write("behavior_packs/mobs/manifest.json", Manifest(b, "[1,0,0]", "data", "Mobs"));
    g.Write("minecraftWorlds/w1/levelname.txt", "First");
    g.Write("minecraftWorlds/w1/level.dat", LevelDat(1000));
    g.Write("minecraftWorlds/w1/world_behavior_packs.json", List(b));
    g.Write("world_templates/t/manifest.json", Manifest(c, "[1,0,0]", "world_template", "Tmpl"));
    g.Write("minecraftpe/global_resource_packs.json", List(a));
    // Files this fresh are read again whatever their stamps say; the cases want them settled.
    std::this_thread::sleep_for(150ms);
}

// Everything a reader of the snapshot sees.
std::string Summary(const GameSnapshot& s) {
    std::ostringstream o;
    auto list = [&](const PackListRead& l) {
        o << " [" << int(l.status);
        for (const auto& e : l.entries) o << " " << e.uuid << "@" << VersionText(e.version);
        o << "]";
    };
    for (const auto& p : s.packs)
        o << "pack " << p.uuid << " " << VersionText(p.version) << " " << p.name << " "
          << int(p.kind) << " " << p.folder.string() << " " << p.Icon().string() << " deps "
          << p.dependencies.size() << "\n";
    for (const auto& w : s.worlds) {
        o << "world " << w.id << " " << w.name << " " << w.lastPlayed << " " << w.folder.string()
          << " " << w.icon.string();
        list(w.behaviorPacks);
        list(w.resourcePacks);
        o << "\n";
    }
    for (const auto& t : s.templates)
        o << "template " << t.id << " " << t.name << " " << t.icon.string() << "\n";
    o << "global";
    list(s.globalPacks);
    for (const auto& d : s.damaged) o << "\ndamaged " << d;
    return o.str();
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rewrites a file in place (same inode), with its old date put back, as a tool that keeps
// dates would.
void EditInPlace(const fs::path& file, const std::string& from, const std::string& to) {
    auto when = fs::last_write_time(file);
    std::string text = ReadAll(file);
    text.replace(text.find(from), from.size(), to);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    fs::last_write_time(file, when);
}
}  // namespace

TEST(GameIndexCache, ChangesMadeBetweenRunsShow) {
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> change;
    };
    const Case cases[] = {
        {"nothing", [](const TempDir&) {}},
        {"manifest edited in place, size and date kept",
         [](const TempDir& g) { EditInPlace(g / "behavior_packs/mobs/manifest.json", "[1,0,0]", "[2,0,0]"); }},
        {"pack texts edited",
         [](const TempDir& g) { g.Write("resource_packs/textures/texts/en_US.lang", "pack.name=New Name\n"); }},
        {"pack added",
         [](const TempDir& g) { g.Write("behavior_packs/more/manifest.json", Manifest(c, "[1,0,0]", "data")); }},
        {"pack removed", [](const TempDir& g) { fs::remove_all(g / "resource_packs/textures"); }},
        {"pack folder replaced by another pack",
         [](const TempDir& g) {
             g.Write("tmp/mobs/manifest.json", Manifest(c, "[1,0,0]", "data", "Other"));
             fs::remove_all(g / "behavior_packs/mobs");
             fs::rename(g / "tmp/mobs", g / "behavior_packs/mobs");
         }},
        {"manifest damaged", [](const TempDir& g) { g.Write("behavior_packs/mobs/manifest.json", "{"); }},
        {"world list edited",
         [](const TempDir& g) { g.Write("minecraftWorlds/w1/world_behavior_packs.json", "[]"); }},
        {"world played", [](const TempDir& g) { g.Write("minecraftWorlds/w1/level.dat", LevelDat(5000)); }},
        {"world picture added", [](const TempDir& g) { g.Write("minecraftWorlds/w1/world_icon.jpeg", "jpg"); }},
        {"world added", [](const TempDir& g) { g.Write("minecraftWorlds/w2/levelname.txt", "Second"); }},
        {"template renamed",
         [](const TempDir& g) {
             g.Write("world_templates/t/manifest.json", Manifest(c, "[1,0,0]", "world_template", "New"));
         }},
        {"global list edited", [](const TempDir& g) { g.Write("minecraftpe/global_resource_packs.json", "[]"); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        TempDir g, cacheDir;
        MakeGame(g);
        fs::path file = cacheDir / "index.bin";
        ScanCache first;
        std::string before = Summary(ScanGameFolder(g.path, &first));
        ASSERT_TRUE(SaveScanCache(file, g.path, first));

        test.change(g);
        ScanCache next;
        ASSERT_TRUE(LoadScanCache(file, g.path, next));
        std::string after = Summary(ScanGameFolder(g.path, &next));
        EXPECT_EQ(after, Summary(ScanGameFolder(g.path)));
        if (std::string(test.name) == "nothing") {
            EXPECT_EQ(next.read, 0u);  // nothing read: the whole point of the cache
        } else {
            EXPECT_NE(after, before);
        }
    }
}

TEST(GameIndexCache, AFileWrittenAsItIsReadIsReadAgainUntilItSettles) {
    TempDir g;
    MakeGame(g);
    ScanCache cache;
    ScanGameFolder(g.path, &cache);
    // Written just now: a second write within the same clock tick could keep this very stamp.
    g.Write("behavior_packs/mobs/manifest.json", Manifest(b, "[3,0,0]", "data", "Mobs"));
    ScanGameFolder(g.path, &cache);
    ScanGameFolder(g.path, &cache);
    EXPECT_EQ(cache.read, 1u);
    std::this_thread::sleep_for(150ms);
    ScanGameFolder(g.path, &cache);
    ScanGameFolder(g.path, &cache);
    EXPECT_EQ(cache.read, 0u);
}

TEST(GameIndexCache, ABadCacheFileIsIgnoredAndWrittenAnew) {
    TempDir g, other, cacheDir;
    MakeGame(g);
    other.Write("resource_packs/x/manifest.json", Manifest(c, "[1,0,0]", "resources"));
    ScanCache scanned, foreign;
    ScanGameFolder(g.path, &scanned);
    ScanGameFolder(other.path, &foreign);
    const std::string good = ScanCacheBytes(g.path, scanned);
    ScanCache lying;
    ScanGameFolder(g.path, &lying);
    lying.data->packs[0].names[0] = "../../elsewhere";

    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 0x20;
    const Case cases[] = {
        {"empty", ""},
        {"not ours", "hello, world"},
        {"cut short", good.substr(0, good.size() / 2)},
        {"a byte changed", flipped},
        {"another folder's", ScanCacheBytes(other.path, foreign)},
        {"a name that leaves its folder", ScanCacheBytes(g.path, lying)},
    };
    const std::string expected = Summary(ScanGameFolder(g.path));
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        fs::path file = ScanCacheFile(cacheDir.path, g.path);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << test.bytes;
        ScanCache loaded;
        std::string error;
        EXPECT_FALSE(LoadScanCache(file, g.path, loaded, &error));
        EXPECT_FALSE(loaded.data);
        EXPECT_FALSE(error.empty());

        GameIndex index(nullptr, cacheDir.path);
        index.Follow(g.path);
        auto s = index.WaitWorlds(5s);
        ASSERT_TRUE(s);
        EXPECT_EQ(Summary(*s), expected);
        index.Stop();
        EXPECT_TRUE(LoadScanCache(file, g.path, loaded));
    }
}

TEST(GameIndexCache, TheIndexStartsFromItsCacheAndSeesWhatChangedMeanwhile) {
    TempDir g, cacheDir;
    MakeGame(g);
    {
        GameIndex index(nullptr, cacheDir.path);
        index.Follow(g.path);
        ASSERT_TRUE(index.WaitWorlds(5s));
    }
    ASSERT_TRUE(fs::exists(ScanCacheFile(cacheDir.path, g.path)));
    // While the app is not running, another tool updates one pack and adds another.
    EditInPlace(g / "behavior_packs/mobs/manifest.json", "[1,0,0]", "[2,0,0]");
    g.Write("resource_packs/new/manifest.json", Manifest(c, "[1,0,0]", "resources", "New"));

    // Nobody asks for the worlds at first: the packs come without them, and the cache saved
    // meanwhile still knows them.
    {
        GameIndex index(nullptr, cacheDir.path);
        index.Follow(g.path);
        auto s = index.WaitNewer(0, 5s);
        ASSERT_TRUE(s);
        ASSERT_TRUE(s->Find(b));
        EXPECT_EQ(s->Find(b)->version, (PackVersion{2, 0, 0}));
        EXPECT_TRUE(s->Find(c));
        EXPECT_FALSE(s->worldsRead);
        EXPECT_TRUE(s->worlds.empty());
    }
    ScanCache saved;
    ASSERT_TRUE(LoadScanCache(ScanCacheFile(cacheDir.path, g.path), g.path, saved));
    ASSERT_TRUE(saved.data);
    EXPECT_FALSE(saved.data->worlds.names.empty());

    GameIndex index(nullptr, cacheDir.path);
    index.Follow(g.path);
    auto s = index.WaitWorlds(5s);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->worldsRead);
    EXPECT_EQ(Summary(*s), Summary(ScanGameFolder(g.path)));
}
