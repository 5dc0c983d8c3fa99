// Installing add-on archives into a game folder: routing, replacing, refusing, the global list,
// and what a kill during an unpack leaves behind.
#include <gtest/gtest.h>

#include <thread>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "common/TestSupport.h"
#include "common/ZipFixture.h"
#include "game/GlobalPackList.h"
#include "game/PackInstaller.h"

using namespace TestSupport;
using Game::InstallPackArchive;
using Game::PackInstaller;
using Game::PackInstallOptions;
using Status = Game::PackInstallResult::Status;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {
const std::string uuidA = "11111111-2222-4333-8444-555555555555";
const std::string uuidB = "66666666-7777-4888-9999-aaaaaaaaaaaa";

using TestSupport::Tree;

// Lists the full paths of dot-named entries directly inside the three pack folders, which is where
// leftovers of an install would show. A missing folder sets ec and is passed over. It does not
// look into minecraftpe, so leftovers beside the global list need their own checks.
std::vector<std::string> Hidden(const fs::path& game) {
    std::vector<std::string> names;
    for (const char* kind : {"resource_packs", "behavior_packs", "skin_packs"}) {
        std::error_code ec;
        for (fs::directory_iterator it(game / kind, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().filename().string()[0] == '.') names.push_back(it->path().string());
    }
    return names;
}
}  // namespace

// Every test gets a fresh scratch folder. Archives are built beside the game folder, never in it,
// so a Tree of the game shows only what the installer or the test put there. The game folder
// itself is not made here, so a first install has to create it.
class PackInstallerTest : public ::testing::Test {
protected:
    // Uses EXPECT because gtest's ASSERT macros work only in functions that return void. A failed
    // build of the archive is reported and the test goes on.
    fs::path Zip(const std::string& name, const std::vector<ZipEntry>& entries) {
        fs::path path = dir / "archives" / name;
        EXPECT_TRUE(MakeZip(path, entries)) << name;
        return path;
    }
    // The archive name 1_Sky_Glow.mcpack becomes the folder Sky_Glow, without the leading number.
    // `extra` is the content of glow.png, by which tests tell one version from another. The
    // explicit "textures/" entry comes after a file inside that folder, so the folder already
    // exists when it is reached.
    fs::path ResourcePack(const std::string& version, const std::string& extra = "x") {
        return Zip("1_Sky_Glow.mcpack", {{"manifest.json", Manifest(uuidA, version, "resources")},
                                         {"pack_icon.png", "\x89PNG fake"},
                                         {"textures/blocks/glow.png", extra},
                                         {"textures/", ""}});
    }
    // Drops the three bytes of a leading byte order mark and parses the rest. An empty or
    // malformed text makes json::parse throw, so call this only where the list should exist and be
    // valid.
    json GlobalList() {
        std::string text = ReadFile(game / "minecraftpe/global_resource_packs.json");
        if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
        return json::parse(text);
    }

    TempDir dir;
    // Must stay below dir: members are initialized in the order they are declared, and this one is
    // built from dir.
    fs::path game = dir / "com.mojang";
};

// Each module type gets a game folder of its own, so the last check can tell by the file's mere
// existence whether that type touches the global list.
TEST_F(PackInstallerTest, PacksGoToTheFolderOfTheirModuleTypeByteForByte) {
    struct Case {
        const char* module;
        const char* folder;
        bool global;
    };
    for (Case c : {Case{"resources", "resource_packs", true}, Case{"data", "behavior_packs", false},
                   Case{"skin_pack", "skin_packs", false}}) {
        TempDir scratch;
        fs::path target = scratch / "com.mojang";
        // deep.json has an explicit length to keep its binary tail: 8 bytes of JSON, a NUL, 0xff
        // and the literal's own closing NUL make 11. A text-minded copy would lose or change them.
        std::vector<ZipEntry> entries{{"manifest.json", Manifest(uuidA, "[1, 0, 0]", c.module)},
                                      {"a/b/deep.json", std::string("{\"k\": 1}\0\xff", 11)},
                                      {"big.bin", std::string(300000, 'q'), 0, true}};
        fs::path archive = scratch / "3_Any_Pack.mcpack";
        ASSERT_TRUE(MakeZip(archive, entries));
        // The umask belongs to the whole process, so it is put back before the first ASSERT can
        // leave the test. 0777 without the bits of 027 gives the 0750 expected below.
        mode_t umaskBefore = ::umask(027);
        auto result = InstallPackArchive(archive, target);
        ::umask(umaskBefore);
        ASSERT_EQ(result.status, Status::Installed) << c.module << ": " << result.message;
        // Folders get the user's umask, as any folder they make would.
        for (const char* folder : {"", "a", "a/b"})
            EXPECT_EQ(fs::status(target / c.folder / "Any_Pack" / folder).permissions(),
                      fs::perms(0750))
                << c.module << " " << folder;
        ASSERT_EQ(result.packs.size(), 1u);
        EXPECT_EQ(result.packs[0].folder, target / c.folder / "Any_Pack");
        // Comparing whole maps catches files that are missing or changed and also extra ones, such
        // as a file of the installer's own left in the pack.
        std::map<std::string, std::string> expected;
        for (const auto& e : entries) expected[e.name] = e.data;
        EXPECT_EQ(Tree(target / c.folder / "Any_Pack"), expected) << c.module;
        EXPECT_EQ(fs::exists(target / "minecraftpe/global_resource_packs.json"), c.global);
    }
}

// Here folder names come from the folders inside the archive, not from the archive's name 5_Fox. A
// file outside both pack folders is skipped and does not get the archive refused.
TEST_F(PackInstallerTest, AnAddonWithTwoPacksInstallsBothUnderTheirFolderNames) {
    fs::path archive =
        Zip("5_Fox.mcaddon", {{"Fox BP/manifest.json", Manifest(uuidA, "[1, 0, 0]", "data")},
                              {"Fox BP/items/treat.json", "{}"},
                              {"Fox RP/manifest.json", Manifest(uuidB, "[1, 0, 0]", "resources")},
                              {"Fox RP/textures/fox.png", "png"},
                              {"readme.txt", "not part of a pack"}});
    auto result = InstallPackArchive(archive, game);
    ASSERT_TRUE(result.Ok()) << result.message;
    EXPECT_EQ(ReadFile(game / "behavior_packs/Fox BP/items/treat.json"), "{}");
    EXPECT_EQ(ReadFile(game / "resource_packs/Fox RP/textures/fox.png"), "png");
    // One entry only: the behavior pack does not belong in the global list.
    EXPECT_EQ(GlobalList(),
              json::parse(R"([{"pack_id": ")" + uuidB + R"(", "version": [1, 0, 0]}])"));
    EXPECT_FALSE(fs::exists(game / "behavior_packs/readme.txt"));
}

TEST_F(PackInstallerTest, SameUuidReplacesInPlaceOlderNeverGoesOverNewer) {
    ASSERT_TRUE(InstallPackArchive(ResourcePack("[1, 0, 0]", "old"), game).Ok());
    // The player renamed the folder; the uuid still finds it.
    fs::rename(game / "resource_packs/Sky_Glow", game / "resource_packs/My Glow");
    // A file the new archive does not have. It would survive if the new version were unpacked over
    // the old folder, so its absence later shows that the folder was replaced whole.
    WriteFile(game / "resource_packs/My Glow/stale.txt", "from the old version");

    auto newer = InstallPackArchive(ResourcePack("[1, 2, 0]", "new"), game);
    ASSERT_TRUE(newer.Ok()) << newer.message;
    EXPECT_EQ(newer.packs[0].folder, game / "resource_packs/My Glow");
    EXPECT_EQ(ReadFile(game / "resource_packs/My Glow/textures/blocks/glow.png"), "new");
    EXPECT_FALSE(fs::exists(game / "resource_packs/My Glow/stale.txt"));
    EXPECT_FALSE(fs::exists(game / "resource_packs/Sky_Glow"));
    // The entry already in the list is brought up to the new version; the pack's place in the list
    // stays.
    EXPECT_EQ(GlobalList()[0]["version"], json::parse("[1, 2, 0]"));

    // 1.1.9 is older than 1.2.0: the second number decides before the third is looked at.
    auto older = InstallPackArchive(ResourcePack("[1, 1, 9]", "older"), game);
    EXPECT_EQ(older.status, Status::NewerInstalled);
    EXPECT_NE(older.message.find("a newer version"), std::string::npos) << older.message;
    EXPECT_EQ(ReadFile(game / "resource_packs/My Glow/textures/blocks/glow.png"), "new");

    // The same version again repairs the pack and changes nothing else.
    fs::remove(game / "resource_packs/My Glow/textures/blocks/glow.png");
    // The text alone would not show a rewrite with the same bytes; the write time does.
    auto listBefore = fs::last_write_time(game / "minecraftpe/global_resource_packs.json");
    std::string listText = ReadFile(game / "minecraftpe/global_resource_packs.json");
    ASSERT_TRUE(InstallPackArchive(ResourcePack("[1, 2, 0]", "new"), game).Ok());
    EXPECT_EQ(ReadFile(game / "resource_packs/My Glow/textures/blocks/glow.png"), "new");
    EXPECT_EQ(ReadFile(game / "minecraftpe/global_resource_packs.json"), listText);
    EXPECT_EQ(fs::last_write_time(game / "minecraftpe/global_resource_packs.json"), listBefore);
    // Also rules out a second folder with the same uuid, such as a new Sky_Glow beside My Glow.
    EXPECT_EQ(PackInstaller(game).InstalledPacks().size(), 1u);
    EXPECT_TRUE(Hidden(game).empty());
}

// Each archive breaks one rule, and `why` must occur in the message, so a refusal for some other
// reason does not pass. Nothing may be written to the game folder, not even the good manifest that
// most of these archives carry.
TEST_F(PackInstallerTest, HostileOrDamagedArchivesAreRefusedWholeAndLeaveNothing) {
    const std::string good = Manifest(uuidA, "[1, 0, 0]", "resources");
    struct Case {
        const char* name;
        std::vector<ZipEntry> entries;
        const char* why;
    };
    std::vector<ZipEntry> many{{"manifest.json", good}};
    // With the manifest this makes 10001 entries, each of them harmless by itself.
    for (int i = 0; i < 10000; ++i) many.push_back({"f/" + std::to_string(i), ""});
    // "a/../../evil.txt" does not start with "..", yet it climbs one level above the pack just as
    // "../evil.txt" does, so looking at the start of the path is not enough.
    const std::vector<Case> cases{
        {"ZipSlip", {{"manifest.json", good}, {"../evil.txt", "x"}}, "outside"},
        {"ZipSlipInside", {{"manifest.json", good}, {"a/../../evil.txt", "x"}}, "outside"},
        {"AbsolutePath", {{"manifest.json", good}, {"/tmp/evil.txt", "x"}}, "outside"},
        {"Symlink", {{"manifest.json", good}, {"link", "/etc/passwd", S_IFLNK | 0777}}, "link"},
        {"Device", {{"manifest.json", good}, {"dev", "", S_IFCHR | 0644}}, "not a plain file"},
        {"DamagedManifest", {{"manifest.json", "{\"header\": {"}}, "not valid JSON"},
        {"ManifestWithoutUuid",
         {{"manifest.json",
           R"({"header": {"version": [1,0,0]}, "modules": [{"type": "resources"}]})"}},
         "uuid"},
        {"UnknownModuleType",
         {{"manifest.json", Manifest(uuidA, "[1, 0, 0]", "interface")}},
         "no place"},
        {"NoManifest", {{"textures/a.png", "x"}}, "no manifest"},
        {"TwoPacksOneUuid", {{"A/manifest.json", good}, {"B/manifest.json", good}}, "two packs"},
        {"TooManyEntries", many, "entries"},
    };
    // Begins with the bytes of a zip's local file header, but has no central directory to list its
    // entries.
    WriteFile(dir / "archives/not a zip.mcpack", "PK\x03\x04 but nothing after");
    auto garbage = InstallPackArchive(dir / "archives/not a zip.mcpack", game);
    EXPECT_EQ(garbage.status, Status::Refused) << garbage.message;
    for (const auto& c : cases) {
        fs::path archive = Zip(std::string(c.name) + ".mcpack", c.entries);
        auto result = InstallPackArchive(archive, game);
        EXPECT_EQ(result.status, Status::Refused) << c.name;
        EXPECT_NE(result.message.find(c.why), std::string::npos)
            << c.name << ": " << result.message;
        // Two places to look: the Tree covers a file that escaped its pack but stayed in the game
        // folder, and evil.txt beside com.mojang covers one that left the game folder.
        EXPECT_TRUE(Tree(dir / "com.mojang").empty()) << c.name;
        EXPECT_FALSE(fs::exists(dir / "evil.txt")) << c.name;
    }
    // More bytes than allowed (a lowered limit stands in for the 1 GiB one).
    PackInstallOptions small;
    // The 5000 zeros alone pass this limit, so the result does not hang on the size of the
    // manifest.
    small.limits.maxBytes = 1000;
    auto bomb = InstallPackArchive(
        Zip("bomb.mcpack", {{"manifest.json", good}, {"zeros", std::string(5000, '\0')}}), game,
        small);
    EXPECT_EQ(bomb.status, Status::Refused);
    EXPECT_NE(bomb.message.find("more than"), std::string::npos) << bomb.message;
    EXPECT_TRUE(Tree(game).empty());
}

// This archive passes the checks made before unpacking, as its uuid matches and 2.0.0 is newer,
// and breaks only while files are being written. Hence Failed here, where an archive turned down
// beforehand gives Refused.
TEST_F(PackInstallerTest, AFailedUnpackLeavesTheInstalledPackAndNoTemporaryFolder) {
    ASSERT_TRUE(InstallPackArchive(ResourcePack("[1, 0, 0]", "old"), game).Ok());
    auto before = Tree(game / "resource_packs");
    // A file and a folder of one name cannot both be unpacked.
    auto result = InstallPackArchive(
        Zip("2_Sky_Glow.mcpack", {{"manifest.json", Manifest(uuidA, "[2, 0, 0]", "resources")},
                                  {"textures", "a file"},
                                  {"textures/blocks/glow.png", "new"}}),
        game);
    EXPECT_EQ(result.status, Status::Failed);
    EXPECT_EQ(Tree(game / "resource_packs"), before);
    // No sweep has run, so the failed install itself must have removed its half-filled folder.
    EXPECT_TRUE(Hidden(game).empty());
}

TEST_F(PackInstallerTest, GlobalListKeepsItsMarkOtherEntriesAndUnknownFields) {
    fs::path list = game / "minecraftpe/global_resource_packs.json";
    // "subpack" is a field the installer has no use for. It must still be there after the edit, so
    // entries can't be rebuilt from id and version alone.
    const std::string other =
        R"({"pack_id": ")" + uuidB + R"(", "version": [3, 1, 0], "subpack": "hd"})";
    struct Case {
        const char* name;
        std::string content;
        bool damaged;
    };
    for (const Case& c : {Case{"WithBom", "\xEF\xBB\xBF[" + other + "]", false},
                          Case{"Plain", "[" + other + "]\n", false}, Case{"Empty", "", false},
                          Case{"Damaged", "[{\"pack_id\": ", true},
                          Case{"NotAList", "{\"pack_id\": \"x\"}", true}}) {
        fs::remove_all(game);
        // The game folder was just removed, so the list is the only thing in it and no pack or
        // backup from the case before can affect this one.
        WriteFile(list, c.content);
        auto result = InstallPackArchive(ResourcePack("[1, 0, 0]"), game);
        ASSERT_TRUE(result.Ok()) << c.name << ": " << result.message;
        // The list as it was stays beside it, as after any other edit of a pack list.
        EXPECT_EQ(fs::exists(Game::PackListBackup(list)), !c.damaged) << c.name;
        // A list that can't be understood does not stop the install: the pack goes in, the file
        // keeps its bytes, no backup is made, and the single warning says so.
        if (c.damaged) {
            EXPECT_EQ(ReadFile(list), c.content) << c.name;
            ASSERT_EQ(result.warnings.size(), 1u) << c.name;
            EXPECT_NE(result.warnings[0].find("damaged"), std::string::npos) << c.name;
            continue;
        }
        EXPECT_TRUE(result.warnings.empty()) << c.name;
        EXPECT_EQ(ReadFile(Game::PackListBackup(list)), c.content) << c.name;
        std::string text = ReadFile(list);
        // Both sides must agree, so a mark is kept where there was one and not added where there
        // was none.
        EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0) == 0, c.content.rfind("\xEF\xBB\xBF", 0) == 0)
            << c.name;
        json expected = json::array();
        // An empty file counts as an empty list, so only the new entry is expected. Otherwise the
        // other entry comes first and the new one is added at the end.
        if (!c.content.empty()) expected.push_back(json::parse(other));
        expected.push_back({{"pack_id", uuidA}, {"version", {1, 0, 0}}});
        EXPECT_EQ(GlobalList(), expected) << c.name;
    }
    // Turned off, the list is not touched at all.
    fs::remove_all(game);
    PackInstallOptions off;
    off.turnOnResourcePacks = false;
    ASSERT_TRUE(InstallPackArchive(ResourcePack("[1, 0, 0]"), game, off).Ok());
    EXPECT_FALSE(fs::exists(list));
}

// Sets up a second pack with its own list entry, neither of them made by the installer, to show
// that removal goes by uuid and leaves the neighbor alone in both places.
TEST_F(PackInstallerTest, RemoveTakesExactlyItsPacksAndItsGlobalEntries) {
    ASSERT_TRUE(InstallPackArchive(ResourcePack("[1, 0, 0]"), game).Ok());
    fs::path list = game / "minecraftpe/global_resource_packs.json";
    json withOther = GlobalList();
    withOther.push_back({{"pack_id", uuidB}, {"version", {1, 0, 0}}});
    WriteFile(list, withOther.dump());
    WriteFile(game / "resource_packs/Someone Else/manifest.json",
              Manifest(uuidB, "[1, 0, 0]", "resources"));
    std::string error;
    ASSERT_TRUE(PackInstaller(game).Remove({uuidA}, &error)) << error;
    EXPECT_FALSE(fs::exists(game / "resource_packs/Sky_Glow"));
    EXPECT_TRUE(fs::exists(game / "resource_packs/Someone Else/manifest.json"));
    EXPECT_EQ(GlobalList(), json::array({{{"pack_id", uuidB}, {"version", {1, 0, 0}}}}));
    // A pack being removed must not stay behind under a hidden name either.
    EXPECT_TRUE(Hidden(game).empty());
}

// Each file stands for one state an interrupted install can leave, and the sweep has to tell them
// apart by name and by what lies beside them.
TEST_F(PackInstallerTest, SweepRemovesLeftoversAndPutsBackAPackMovedAside) {
    WriteFile(game / "resource_packs/.vantor-tmp-Sky_Glow-a1b2c3/half.png", "half");
    // There is no folder "Lost", so this copy is the only one and has to go back. Its name is what
    // remains without the .vantor-old- prefix and the -x9y8z7 ending.
    WriteFile(game / "resource_packs/.vantor-old-Lost-x9y8z7/manifest.json", "old pack");
    WriteFile(game / "behavior_packs/Kept/manifest.json", "new pack");
    // Here the replacement is already in place as "Kept", so the copy set aside is a leftover.
    // Putting it back would undo a finished install.
    WriteFile(game / "behavior_packs/.vantor-old-Kept-q1w2e3/manifest.json", "old pack");
    WriteFile(game / "minecraftpe/.global_resource_packs.json.part-abc123", "[");
    WriteFile(game / "minecraftpe/.global_resource_packs.json.bak.part-def456", "");
    // A leading dot alone does not make a file a leftover; only the installer's own prefixes do.
    WriteFile(game / "resource_packs/.keep-me", "not ours");
    PackInstaller(game).SweepTemporaryFolders();
    EXPECT_EQ(ReadFile(game / "resource_packs/Lost/manifest.json"), "old pack");
    EXPECT_EQ(ReadFile(game / "behavior_packs/Kept/manifest.json"), "new pack");
    EXPECT_EQ(Hidden(game), std::vector<std::string>{(game / "resource_packs/.keep-me").string()});
    EXPECT_FALSE(fs::exists(game / "minecraftpe/.global_resource_packs.json.part-abc123"));
    EXPECT_FALSE(fs::exists(game / "minecraftpe/.global_resource_packs.json.bak.part-def456"));
}

// The sweep notes the folders it found clean and lists them again only once they changed: a
// leftover made after a clean sweep, and old by the next one, still goes.
TEST_F(PackInstallerTest, ASweepFindsLeftoversMadeAfterItNotedAFolderClean) {
    WriteFile(game / "resource_packs/Sky_Glow/manifest.json", "pack");
    WriteFile(game / "behavior_packs/Mobs/manifest.json", "pack");
    // Lets the folders' write times grow old enough for the sweep to rely on them.
    auto aged = [] { std::this_thread::sleep_for(std::chrono::milliseconds(150)); };
    aged();  // a stamp this fresh proves nothing, and is not noted
    const fs::path note = dir / "cache/swept.txt";
    PackInstaller(game).SweepTemporaryFolders(note);
    std::string swept = ReadFile(note);
    // Both folders must be in the note before the next step, or the second sweep would list them
    // anyway and prove nothing about noticing a change.
    EXPECT_NE(swept.find("resource_packs "), std::string::npos) << swept;
    EXPECT_NE(swept.find("behavior_packs "), std::string::npos) << swept;

    // A new entry changes the write time of resource_packs, so the folder no longer matches its
    // note and is listed again.
    WriteFile(game / "resource_packs/.vantor-tmp-Sky_Glow-a1b2c3/half.png", "half");
    aged();
    PackInstaller(game).SweepTemporaryFolders(note);
    EXPECT_TRUE(Hidden(game).empty());
    EXPECT_EQ(ReadFile(game / "resource_packs/Sky_Glow/manifest.json"), "pack");
}

// A child process installs a large new version over an old one and is killed at a moment
// in the unpack; after the next start's sweep the pack is whole: all old or all new.
TEST_F(PackInstallerTest, AKillDuringTheUnpackLeavesTheOldPackOrTheNewOne) {
    // Builds 24 files of 512 KiB, about 12 MiB, so that the unpack lasts long enough for a kill to
    // land in it. Version 1 is filled with 'b' and version 2 with 'c', and the number at the end
    // makes each file differ, so a mix of versions or swapped files shows up in the Tree.
    auto version = [](int v) {
        std::vector<ZipEntry> entries{
            {"manifest.json", Manifest(uuidA, "[" + std::to_string(v) + ", 0, 0]", "resources")}};
        for (int i = 0; i < 24; ++i)
            entries.push_back({"textures/t" + std::to_string(i) + ".bin",
                               std::string(512 * 1024, char('a' + v)) + std::to_string(i)});
        return entries;
    };
    fs::path oldArchive = Zip("1_Sky_Glow.mcpack", version(1));
    ASSERT_TRUE(InstallPackArchive(oldArchive, game).Ok());
    auto oldTree = Tree(game / "resource_packs/Sky_Glow");
    fs::path newArchive = dir / "new/1_Sky_Glow.mcpack";
    ASSERT_TRUE(MakeZip(newArchive, version(2)));
    // The new version's expected tree comes from an install into an empty game folder that nothing
    // interrupts.
    TempDir expectDir;
    ASSERT_TRUE(InstallPackArchive(newArchive, expectDir.path).Ok());
    auto newTree = Tree(expectDir / "resource_packs/Sky_Glow");

    int sawOld = 0, sawNew = 0;
    // Microseconds from the fork to the kill, spread out because the speed of the machine decides
    // which step each one hits.
    for (int delayUs : {0, 2000, 5000, 10000, 20000, 40000, 80000}) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            InstallPackArchive(newArchive, game);
            _exit(0);
        }
        usleep(useconds_t(delayUs));
        // Harmless if the child has already finished: until waitpid collects it, its pid can't
        // pass to another process.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Stands for the next start. Before it a pack may be set aside under a hidden name, so the
        // folder is compared only afterwards.
        PackInstaller(game).SweepTemporaryFolders();
        auto tree = Tree(game / "resource_packs/Sky_Glow");
        bool isOld = tree == oldTree, isNew = tree == newTree;
        EXPECT_TRUE(isOld || isNew) << "half a pack after a kill at " << delayUs << " us";
        sawOld += isOld;
        sawNew += isNew;
        EXPECT_TRUE(Hidden(game).empty()) << delayUs;
        // Back to the old version for the next round.
        if (isNew) {
            // An older version is never installed over a newer one, so the game folder has to go
            // before version 1 can return. After a round that ended old there is nothing to reset.
            fs::remove_all(game);
            ASSERT_TRUE(InstallPackArchive(oldArchive, game).Ok());
        }
    }
    // If each kill came after the install had finished, all checks above would pass without an
    // interrupted unpack. At least one round that ended old rules that out.
    EXPECT_GT(sawOld, 0) << "no kill landed before the swap";
}
