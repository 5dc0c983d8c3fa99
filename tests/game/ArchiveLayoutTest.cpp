// The archives players download, in the layouts and compressions publishers use, installed byte
// for byte; worlds and templates; and the refusals, each with the reason the screen shows.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <map>

#include "common/RawZip.h"
#include "common/TestSupport.h"
#include "common/ZipFixture.h"
#include "game/PackArchive.h"
#include "game/PackInstaller.h"

using namespace TestSupport;
using Game::InstallPackArchive;
using Game::PackInstaller;
using Game::PackInstallOptions;
using Game::Refusal;
using Status = Game::PackInstallResult::Status;
namespace fs = std::filesystem;

namespace {
const std::string uuidA = "11111111-2222-4333-8444-555555555555";
const std::string uuidB = "66666666-7777-4888-9999-aaaaaaaaaaaa";
const std::string uuidT = "77777777-7777-4777-8777-777777777777";

using TestSupport::Tree;

std::map<std::string, std::string> Expected(const std::vector<ZipEntry>& entries,
                                            const std::string& folder = "") {
    std::map<std::string, std::string> files;
    for (const auto& e : entries)
        if (e.name.back() != '/' && e.name.compare(0, folder.size(), folder) == 0)
            files[e.name.substr(folder.size())] = e.data;
    return files;
}

std::string Noise(size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = char((seed = seed * 1103515245u + 12345u) >> 24);
    return s;
}

std::string ZipBytes(const fs::path& scratch, const std::vector<ZipEntry>& entries) {
    fs::path p = scratch / "nested.zip";
    EXPECT_TRUE(MakeZip(p, entries));
    std::string bytes = ReadFile(p);
    fs::remove(p);
    return bytes;
}

std::vector<std::string> Children(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace

class ArchiveLayoutTest : public ::testing::Test {
protected:
    TempDir dir;
    fs::path game = dir / "com.mojang";
};

TEST_F(ArchiveLayoutTest, EveryCompressionTheSystemReadsInstallsTheOthersAreRefusedByName) {
    const std::string text = std::string(20000, 'x') + Noise(3000, 7);
    struct Method {
        const char* name;
        int method;
    };
    for (Method m : {Method{"stored", ZIP_CM_STORE}, Method{"deflate", ZIP_CM_DEFLATE},
                     Method{"bzip2", ZIP_CM_BZIP2}, Method{"lzma", ZIP_CM_LZMA},
                     Method{"zstd", 93}}) {
        TempDir scratch;
        fs::path target = scratch / "com.mojang";
        std::vector<ZipEntry> entries{{"manifest.json", Manifest(uuidA, "[1, 0, 0]", "resources")},
                                      {"textures/a.bin", text}};
        fs::path archive = scratch / "Pack.mcpack";
        bool readable = zip_compression_method_supported(m.method, 0);
        if (zip_compression_method_supported(m.method, 1)) {
            entries[1].method = m.method;
            ASSERT_TRUE(MakeZip(archive, entries)) << m.name;
        } else {
            // Written by hand: the method's number on bytes this libzip cannot make.
            WriteFile(archive, RawZip({{"manifest.json", entries[0].data, 0},
                                       {"textures/a.bin", Noise(500, 3), uint16_t(m.method)}}));
        }
        auto result = InstallPackArchive(archive, target);
        if (readable) {
            ASSERT_EQ(result.status, Status::Installed) << m.name << ": " << result.message;
            EXPECT_EQ(Tree(target / "resource_packs/Pack"), Expected(entries)) << m.name;
        } else {
            EXPECT_EQ(result.status, Status::Refused) << m.name;
            EXPECT_EQ(result.refusal, Refusal::Compression) << m.name << ": " << result.message;
            EXPECT_TRUE(Tree(target).empty()) << m.name;
        }
    }
}

TEST_F(ArchiveLayoutTest, StreamedZip64AndPrefixedArchivesInstallByteForByte) {
    const std::string manifest = Manifest(uuidA, "[1, 0, 0]", "data");
    const std::string big = Noise(70000, 1) + std::string(50000, 'z');
    std::vector<ZipEntry> files{{"manifest.json", manifest}, {"scripts/main.js", big},
                                {"empty.txt", ""}};
    struct Case {
        const char* name;
        bool streamed, zip64;
        RawZipOptions options;
    };
    const std::vector<Case> cases{
        {"streamed", true, false, {}},
        {"zip64 local headers", false, true, {}},
        {"streamed zip64", true, true, {}},
        {"prefixed, offsets fixed", false, false, {"#!/bin/sh\nexit 0\n", true}},
        {"prefixed, offsets as written", true, false, {std::string(777, 'S'), false}},
    };
    for (const auto& c : cases) {
        TempDir scratch;
        std::vector<RawEntry> raw;
        for (const auto& f : files)
            raw.push_back({f.name, f.data, uint16_t(f.data.size() > 100 ? 8 : 0), c.streamed,
                           c.zip64});
        fs::path archive = scratch / "Behaviour.mcpack";
        WriteFile(archive, RawZip(raw, c.options));
        auto result = InstallPackArchive(archive, scratch / "com.mojang");
        ASSERT_EQ(result.status, Status::Installed) << c.name << ": " << result.message;
        EXPECT_EQ(Tree(scratch / "com.mojang/behavior_packs/Behaviour"), Expected(files)) << c.name;
    }
}

TEST_F(ArchiveLayoutTest, PacksAtTheRootOneFolderDownOrInNestedArchivesAllArrive) {
    const std::string rp = Manifest(uuidA, "[1, 0, 0]", "resources", "Fox Looks");
    const std::string bp = Manifest(uuidB, "[1, 0, 0]", "data", "Fox Acts");
    std::vector<ZipEntry> rpFiles{{"manifest.json", rp}, {"textures/fox.png", Noise(900, 5)}};
    std::vector<ZipEntry> bpFiles{{"manifest.json", bp}, {"entities/fox.json", "{\"fox\": 1}"}};
    TempDir scratch;
    std::string rpZip = ZipBytes(scratch.path, rpFiles), bpZip = ZipBytes(scratch.path, bpFiles);
    struct Case {
        const char* name;
        std::vector<ZipEntry> entries;
        const char* rpFolder;
        const char* bpFolder;
    };
    const std::vector<Case> cases{
        {"folders",
         {{"Fox RP/manifest.json", rp},
          {"Fox RP/textures/fox.png", rpFiles[1].data},
          {"Fox BP/manifest.json", bp},
          {"Fox BP/entities/fox.json", bpFiles[1].data},
          {"__MACOSX/Fox RP/._manifest.json", "resource fork"}},
         "Fox RP", "Fox BP"},
        {"nested at the root",
         {{"Fox_RP.mcpack", rpZip, 0, true}, {"Fox_BP.mcpack", bpZip}, {"readme.txt", "hi"}},
         "Fox_RP", "Fox_BP"},
        {"nested one folder down",
         {{"Fox/Fox_RP.zip", rpZip}, {"Fox/Fox_BP.mcpack", bpZip}}, "Fox_RP", "Fox_BP"},
    };
    for (const auto& c : cases) {
        TempDir run;
        fs::path archive = run / "Fox.mcaddon";
        ASSERT_TRUE(MakeZip(archive, c.entries)) << c.name;
        auto result = InstallPackArchive(archive, run / "com.mojang");
        ASSERT_EQ(result.status, Status::Installed) << c.name << ": " << result.message;
        EXPECT_EQ(Tree(run / "com.mojang/resource_packs" / c.rpFolder), Expected(rpFiles))
            << c.name;
        EXPECT_EQ(Tree(run / "com.mojang/behavior_packs" / c.bpFolder), Expected(bpFiles))
            << c.name;
        EXPECT_EQ(result.packs.size(), 2u) << c.name;
    }
    // One folder down in a single pack's archive.
    TempDir run;
    ASSERT_TRUE(MakeZip(run / "Looks.mcpack",
                        {{"Fox Looks/manifest.json", rp}, {"Fox Looks/textures/fox.png", "p"}}));
    auto result = InstallPackArchive(run / "Looks.mcpack", run / "com.mojang");
    ASSERT_TRUE(result.Ok()) << result.message;
    EXPECT_EQ(ReadFile(run / "com.mojang/resource_packs/Fox Looks/textures/fox.png"), "p");
}

TEST_F(ArchiveLayoutTest, ManifestFormatsOneTwoAndThreeAreRead) {
    struct Case {
        const char* name;
        std::string text;
        Game::PackVersion version, engine;
    };
    const std::vector<Case> cases{
        {"format 1",
         R"({"format_version": 1, "header": {"name": "Old", "uuid": ")" + uuidA +
             R"(", "version": [0, 0, 1]}, "modules": [{"type": "resources", "uuid": ")" + uuidB +
             R"(", "version": [0, 0, 1]}]})",
         {0, 0, 1}, {0, 0, 0}},
        {"format 2", Manifest(uuidA, "[1, 2, 3]", "resources"), {1, 2, 3}, {1, 20, 0}},
        {"format 3",
         R"({"format_version": 3, "header": {"name": "New", "uuid": ")" + uuidA +
             R"(", "version": "2.1.0-beta", "min_engine_version": "1.21.40"},
             "modules": [{"type": "resources", "uuid": ")" + uuidB + R"(", "version": "2.1.0"}]})",
         {2, 1, 0}, {1, 21, 40}},
    };
    for (const auto& c : cases) {
        Game::PackManifest manifest;
        std::string error;
        ASSERT_TRUE(Game::ParsePackManifest(c.text, manifest, &error)) << c.name << ": " << error;
        EXPECT_EQ(manifest.version, c.version) << c.name;
        EXPECT_EQ(manifest.minEngine.value_or(Game::PackVersion{}), c.engine) << c.name;
    }
}

TEST_F(ArchiveLayoutTest, AWorldBecomesANewFolderUnderAFreshIdNeverOverAnother) {
    std::vector<ZipEntry> world{{"level.dat", Noise(3000, 9)},
                                {"levelname.txt", "Sky Island\n"},
                                {"world_icon.jpeg", "\xFF\xD8 jpeg"},
                                {"db/000005.ldb", Noise(40000, 2)},
                                {"db/CURRENT", "MANIFEST-000004\n"}};
    fs::path archive = dir / "Sky Island.mcworld";
    ASSERT_TRUE(MakeZip(archive, world));
    fs::create_directories(game / "minecraftWorlds/existing=");
    WriteFile(game / "minecraftWorlds/existing=/level.dat", "mine");

    auto first = InstallPackArchive(archive, game);
    ASSERT_TRUE(first.Ok()) << first.message;
    auto second = InstallPackArchive(archive, game);
    ASSERT_TRUE(second.Ok()) << second.message;
    ASSERT_EQ(first.worlds.size(), 1u);
    ASSERT_EQ(second.worlds.size(), 1u);
    EXPECT_EQ(first.worlds[0].name, "Sky Island");
    EXPECT_NE(first.worlds[0].id, second.worlds[0].id);
    for (const auto& w : {first.worlds[0], second.worlds[0]}) {
        EXPECT_EQ(w.id.size(), 12u);
        EXPECT_EQ(w.id.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-="),
                  std::string::npos)
            << w.id;
        EXPECT_EQ(Tree(w.folder), Expected(world));
    }
    EXPECT_EQ(ReadFile(game / "minecraftWorlds/existing=/level.dat"), "mine");
    EXPECT_EQ(Children(game / "minecraftWorlds").size(), 3u);
    // Every id fresh: a thousand in a row never repeat.
    std::set<std::string> ids;
    for (int i = 0; i < 1000; ++i) ids.insert(Game::NewWorldId());
    EXPECT_EQ(ids.size(), 1000u);
}

TEST_F(ArchiveLayoutTest, ATemplateIsReplacedInPlaceByItsUuidAndWorldsComeFromAnAddonToo) {
    auto templ = [&](const std::string& version, const std::string& extra) {
        return std::vector<ZipEntry>{
            {"manifest.json", Manifest(uuidT, version, "world_template", "Castle")},
            {"level.dat", "level " + extra},
            {"levelname.txt", "Castle"},
            {"db/CURRENT", extra}};
    };
    ASSERT_TRUE(MakeZip(dir / "Castle.mctemplate", templ("[1, 0, 0]", "one")));
    auto first = InstallPackArchive(dir / "Castle.mctemplate", game);
    ASSERT_TRUE(first.Ok()) << first.message;
    ASSERT_TRUE(MakeZip(dir / "v2/Castle.mctemplate", templ("[1, 1, 0]", "two")));
    auto second = InstallPackArchive(dir / "v2/Castle.mctemplate", game);
    ASSERT_TRUE(second.Ok()) << second.message;
    EXPECT_EQ(Children(game / "world_templates"), std::vector<std::string>{"Castle"});
    EXPECT_EQ(Tree(game / "world_templates/Castle"), Expected(templ("[1, 1, 0]", "two")));
    EXPECT_FALSE(fs::exists(game / "minecraftpe/global_resource_packs.json"));

    // An add-on that brings a pack, a world and a template together.
    TempDir scratch;
    std::vector<ZipEntry> world{{"level.dat", "w"}, {"levelname.txt", "Camp"}};
    ASSERT_TRUE(MakeZip(dir / "Kit.mcaddon",
                        {{"Kit RP/manifest.json", Manifest(uuidA, "[1, 0, 0]", "resources")},
                         {"Camp.mcworld", ZipBytes(scratch.path, world)},
                         {"Castle.mctemplate", ZipBytes(scratch.path, templ("[1, 2, 0]", "three"))}}));
    auto kit = InstallPackArchive(dir / "Kit.mcaddon", game);
    ASSERT_TRUE(kit.Ok()) << kit.message;
    ASSERT_EQ(kit.worlds.size(), 1u);
    EXPECT_EQ(kit.worlds[0].name, "Camp");
    EXPECT_EQ(Tree(kit.worlds[0].folder), Expected(world));
    EXPECT_EQ(ReadFile(game / "world_templates/Castle/db/CURRENT"), "three");
}

TEST_F(ArchiveLayoutTest, RefusalsNameTheirReasonAndLeaveNothing) {
    const std::string good = Manifest(uuidA, "[1, 0, 0]", "resources");
    std::string deep;
    for (int i = 0; i < 65; ++i) deep += "d/";
    TempDir scratch;
    std::vector<ZipEntry> manyInner{{"manifest.json", Manifest(uuidB, "[1, 0, 0]", "data")}};
    for (int i = 0; i < 6000; ++i) manyInner.push_back({"f/" + std::to_string(i), ""});
    std::string innerBig = ZipBytes(scratch.path, manyInner);
    struct Case {
        const char* name;
        std::vector<ZipEntry> entries;
        Refusal refusal;
        const char* why;
    };
    const std::vector<Case> cases{
        {"too deep", {{"manifest.json", good}, {deep + "f.png", "x"}}, Refusal::TooLarge, "deep"},
        {"name too long",
         {{"manifest.json", good}, {"t/" + std::string(1030, 'n'), "x"}},
         Refusal::TooLarge, "longer"},
        {"folder without manifest",
         {{"A/manifest.json", good}, {"B/textures/b.png", "x"}}, Refusal::NoManifest,
         "\"B\" has no manifest"},
        {"nothing of the game", {{"readme.txt", "hello"}}, Refusal::NotAddon, "no pack"},
        {"module without a place",
         {{"manifest.json", Manifest(uuidA, "[1, 0, 0]", "interface")}}, Refusal::NotAddon,
         "no place"},
        {"too many entries with the nested ones",
         {{"A.mcpack", innerBig}, {"B.mcpack", innerBig}}, Refusal::TooLarge, "entries"},
        {"nested too deep is not read",
         {{"Outer.zip", ZipBytes(scratch.path, {{"Inner.mcpack", ZipBytes(scratch.path, {{"manifest.json", good}})}})}},
         Refusal::NotAddon, "no pack"},
    };
    for (const auto& c : cases) {
        fs::path archive = dir / "in" / (std::string(c.name) + ".mcaddon");
        ASSERT_TRUE(MakeZip(archive, c.entries)) << c.name;
        auto result = InstallPackArchive(archive, game);
        EXPECT_EQ(result.status, Status::Refused) << c.name;
        EXPECT_EQ(result.refusal, c.refusal) << c.name << ": " << result.message;
        EXPECT_NE(result.message.find(c.why), std::string::npos) << c.name << ": " << result.message;
        EXPECT_FALSE(Game::MayPassOnRetry(result.refusal)) << c.name;
        EXPECT_TRUE(Tree(game).empty()) << c.name;
    }
    if (zip_encryption_method_supported(ZIP_EM_AES_256, 1)) {
        ASSERT_TRUE(MakeZip(dir / "locked.mcpack",
                            {{"manifest.json", good}, {"a.png", "x", 0, false, -1, true}}));
        auto locked = InstallPackArchive(dir / "locked.mcpack", game);
        EXPECT_EQ(locked.refusal, Refusal::NotAddon);
        EXPECT_NE(locked.message.find("encrypted"), std::string::npos) << locked.message;
    }
    // A FIFO with an add-on's name is refused, not waited on.
    ASSERT_EQ(::mkfifo((dir / "fifo.mcpack").c_str(), 0600), 0);
    auto fifo = InstallPackArchive(dir / "fifo.mcpack", game);
    EXPECT_EQ(fifo.refusal, Refusal::NotAddon) << fifo.message;
    EXPECT_TRUE(Tree(game).empty());
}

// A hostile archive cannot make the reader take much memory: run under an address-space limit
// a little above what the process uses, it refuses and exits on its own.
TEST_F(ArchiveLayoutTest, DeepAndLongNamedArchivesAreRefusedInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#else
    std::string deep;
    for (int i = 0; i < 32000; ++i) deep += "a/";
    struct Case {
        const char* name;
        std::vector<RawEntry> entries;
    };
    const std::vector<Case> cases{
        {"32000 folders deep",
         {{"manifest.json", Manifest(uuidA, "[1, 0, 0]", "resources"), 0}, {deep + "f", "x", 0}}},
        {"a 60 KB name", {{std::string(60000, 'n'), "x", 0}}},
    };
    for (const auto& c : cases) {
        fs::path archive = dir / "deep.mcpack";
        WriteFile(archive, RawZip(c.entries));
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::ifstream statm("/proc/self/statm");
            long pages = 0;
            statm >> pages;
            rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (256ull << 20);
            rlimit rl{limit, limit};
            setrlimit(RLIMIT_AS, &rl);
            alarm(20);
            auto result = InstallPackArchive(archive, game);
            _exit(result.status == Status::Refused && result.refusal == Refusal::TooLarge ? 0 : 3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << c.name << ": status " << status;
        EXPECT_TRUE(Tree(game).empty()) << c.name;
    }
#endif
}
