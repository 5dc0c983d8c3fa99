// `vantor-addons install` as a script runs it: the exit status says whether every file is in the
// game (0), any failed (1: that file changed nothing, the others stay) or the call was wrong (2);
// one line per pack or world placed, the reason for each failure.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>

#include "common/TestSupport.h"
#include "common/ZipFixture.h"

using namespace TestSupport;
namespace fs = std::filesystem;

namespace {
struct Ran {
    int status = -1;
    std::string out, err;
};

Ran RunExe(const std::string& args, const fs::path& scratch) {
    std::string command = std::string("HOME='") + (scratch / "home").string() +
                          "' XDG_DATA_HOME='" + (scratch / "home/data").string() + "' " +
                          VANTOR_EXE + " " + args + " 2>'" + (scratch / "err.txt").string() + "'";
    Ran ran;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return ran;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) ran.out.append(buffer.data(), n);
    int raw = pclose(pipe);
    ran.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    ran.err = ReadFile(scratch / "err.txt");
    return ran;
}

std::string Quote(const fs::path& p) {
    return "'" + p.string() + "'";
}
}  // namespace

TEST(InstallCommand, ExitStatusSaysWhetherEveryFileIsInTheGame) {
    TempDir dir;
    fs::path game = dir / "launcher/games/com.mojang";
    fs::create_directories(game);
    fs::path addon = dir / "Fox.mcaddon", world = dir / "Camp.mcworld", bad = dir / "Bad.mcpack";
    ASSERT_TRUE(MakeZip(addon, {{"Fox RP/manifest.json",
                                 Manifest("11111111-2222-4333-8444-555555555555", "[1, 2, 0]",
                                          "resources", "Fox Looks")},
                                {"Fox BP/manifest.json",
                                 Manifest("66666666-7777-4888-9999-aaaaaaaaaaaa", "[1, 2, 0]",
                                          "data", "Fox Acts")}}));
    ASSERT_TRUE(MakeZip(world, {{"level.dat", "w"}, {"levelname.txt", "Camp"}}));
    ASSERT_TRUE(MakeZip(bad, {{"textures/a.png", "no manifest"}}));
    std::string gameData = " --game-data " + Quote(dir / "launcher");

    Ran ok = RunExe("install" + gameData + " " + Quote(addon) + " " + Quote(world), dir.path);
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_NE(ok.out.find("installed resource pack \"Fox Looks\" 1.2.0 "
                          "11111111-2222-4333-8444-555555555555 in resource_packs/Fox RP\n"),
              std::string::npos)
        << ok.out;
    EXPECT_NE(ok.out.find("installed behavior pack \"Fox Acts\""), std::string::npos) << ok.out;
    EXPECT_NE(ok.out.find("installed world \"Camp\" "), std::string::npos) << ok.out;
    EXPECT_TRUE(fs::exists(game / "behavior_packs/Fox BP/manifest.json"));

    // One bad file: exit 1, its reason, nothing of it written; the good one still goes in.
    fs::remove_all(game / "behavior_packs");
    Ran mixed = RunExe("install" + gameData + " " + Quote(bad) + " " + Quote(addon), dir.path);
    EXPECT_EQ(mixed.status, 1);
    EXPECT_NE(mixed.err.find("Bad.mcpack: Refused to install Bad.mcpack: the folder \"textures\" "
                             "has no manifest.json"),
              std::string::npos)
        << mixed.err;
    EXPECT_TRUE(fs::exists(game / "behavior_packs/Fox BP/manifest.json"));
    EXPECT_FALSE(fs::exists(game / "resource_packs/textures"));

    struct Usage {
        const char* args;
        const char* why;
    };
    for (Usage u : {Usage{"install", "needs at least one FILE"},
                    Usage{"install --bogus x.mcpack", "unknown option --bogus"},
                    Usage{"install --game-data", "--game-data needs a value"},
                    Usage{"install --json x.mcpack", "unknown option --json"},
                    Usage{"install --global x.mcpack", "no --global"}}) {
        Ran r = RunExe(u.args, dir.path);
        EXPECT_EQ(r.status, 2) << u.args;
        EXPECT_NE(r.err.find(u.why), std::string::npos) << u.args << ": " << r.err;
        EXPECT_NE(r.err.find("Usage: vantor-addons install"), std::string::npos) << r.err;
    }
    // --world turns the packs on in that world too.
    fs::create_directories(game / "minecraftWorlds/AbCdEfGhIjK=/db");
    WriteFile(game / "minecraftWorlds/AbCdEfGhIjK=/levelname.txt", "Home");
    WriteFile(game / "minecraftWorlds/AbCdEfGhIjK=/level.dat", "l");
    Ran inWorld = RunExe("install" + gameData + " --world Home " + Quote(addon), dir.path);
    EXPECT_EQ(inWorld.status, 0) << inWorld.err;
    EXPECT_NE(ReadFile(game / "minecraftWorlds/AbCdEfGhIjK=/world_behavior_packs.json")
                  .find("66666666-7777-4888-9999-aaaaaaaaaaaa"),
              std::string::npos);
    Ran noWorld = RunExe("install" + gameData + " --world Nowhere " + Quote(addon), dir.path);
    EXPECT_EQ(noWorld.status, 1);
    EXPECT_NE(noWorld.err.find("no world Nowhere"), std::string::npos) << noWorld.err;

    // A named folder that is not there is an error, never a reason to use another one.
    Ran missing = RunExe("install --game-data " + Quote(dir / "nowhere") + " " + Quote(addon),
                         dir.path);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("nowhere"), std::string::npos) << missing.err;
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    // --help lists the command.
    Ran help = RunExe("--help", dir.path);
    EXPECT_NE(help.out.find("vantor-addons install [--game-data DIR] [--world ID|NAME]... FILE..."),
              std::string::npos)
        << help.out;
}
