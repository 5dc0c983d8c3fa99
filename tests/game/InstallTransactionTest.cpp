// One add-on changes the game all together or not at all: kills at every step of a two-pack
// upgrade, a move that fails part way, and the game's own files being hostile (a FIFO or an
// endless device where the global list should be).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <thread>

#include "common/TestSupport.h"
#include "common/ZipFixture.h"
#include "game/PackInstaller.h"

using namespace TestSupport;
using Game::InstallPackArchive;
using Game::PackInstaller;
using Game::PackInstallOptions;
namespace fs = std::filesystem;

namespace {
const std::string uuidR = "11111111-2222-4333-8444-555555555555";
const std::string uuidB = "66666666-7777-4888-9999-aaaaaaaaaaaa";

using TestSupport::Tree;

std::vector<ZipEntry> TwoPacks(int v) {
    std::string version = "[" + std::to_string(v) + ", 0, 0]";
    std::vector<ZipEntry> entries{{"Fox RP/manifest.json", Manifest(uuidR, version, "resources")},
                                  {"Fox BP/manifest.json", Manifest(uuidB, version, "data")}};
    for (int i = 0; i < 8; ++i) {
        entries.push_back({"Fox RP/textures/t" + std::to_string(i) + ".bin",
                           std::string(256 * 1024, char('a' + v)) + std::to_string(i)});
        entries.push_back({"Fox BP/entities/e" + std::to_string(i) + ".json",
                           std::string(128 * 1024, char('k' + v)) + std::to_string(i)});
    }
    return entries;
}

// Runs `body` in a child that is given `seconds` to end on its own; its exit status, or -1 when
// it had to be killed.
int RunChild(const std::function<int()>& body, int seconds = 20) {
    pid_t child = fork();
    if (child == 0) _exit(body());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
}  // namespace

class InstallTransactionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(MakeZip(dir / "v1/Fox.mcaddon", TwoPacks(1)));
        ASSERT_TRUE(MakeZip(dir / "v2/Fox.mcaddon", TwoPacks(2)));
        TempDir a, b;
        ASSERT_TRUE(InstallPackArchive(dir / "v1/Fox.mcaddon", a.path).Ok());
        // An update, as below: the global list it replaced stays beside it.
        ASSERT_TRUE(InstallPackArchive(dir / "v1/Fox.mcaddon", b.path).Ok());
        ASSERT_TRUE(InstallPackArchive(dir / "v2/Fox.mcaddon", b.path).Ok());
        oldGame = Tree(a.path);
        newGame = Tree(b.path);
    }
    void ResetToOld() {
        fs::remove_all(game);
        ASSERT_TRUE(InstallPackArchive(dir / "v1/Fox.mcaddon", game).Ok());
        ASSERT_EQ(Tree(game), oldGame);
    }

    TempDir dir;
    fs::path game = dir / "com.mojang";
    std::map<std::string, std::string> oldGame, newGame;
};

TEST_F(InstallTransactionTest, AKillAtAnyStepLeavesTheWholeAddonOldOrNewAfterTheNextStart) {
    // Steps: unpacked, recorded, moved (x2), listed. A kill at each, and at moments inside the
    // unpack, then a start (the sweep) must show one version everywhere, the list included.
    int sawOld = 0, sawNew = 0;
    for (int killAt = 1; killAt <= 5; ++killAt) {
        ResetToOld();
        int status = RunChild([&] {
            int steps = 0;
            PackInstallOptions options;
            options.onStep = [&](const char*) {
                if (++steps == killAt) raise(SIGKILL);
            };
            InstallPackArchive(dir / "v2/Fox.mcaddon", game, options);
            return 0;
        });
        EXPECT_EQ(status, 128 + SIGKILL) << "step " << killAt;
        PackInstaller(game).SweepTemporaryFolders();
        auto tree = Tree(game);
        bool isOld = tree == oldGame, isNew = tree == newGame;
        EXPECT_TRUE(isOld || isNew) << "a mix after a kill at step " << killAt;
        // Once the record is written, the next start finishes the install.
        EXPECT_EQ(isNew, killAt >= 2) << killAt;
        sawOld += isOld;
        sawNew += isNew;
    }
    for (int delayUs : {0, 1500, 4000, 9000, 20000}) {
        ResetToOld();
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            InstallPackArchive(dir / "v2/Fox.mcaddon", game);
            _exit(0);
        }
        usleep(useconds_t(delayUs));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        PackInstaller(game).SweepTemporaryFolders();
        auto tree = Tree(game);
        EXPECT_TRUE(tree == oldGame || tree == newGame) << "a mix after " << delayUs << " us";
    }
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
}

TEST_F(InstallTransactionTest, AMoveThatFailsPutsBackWhatTheEarlierMovesReplaced) {
    ResetToOld();
    PackInstallOptions options;
    int moves = 0;
    // The second pack's unpacked folder vanishes after the first pack moved into place.
    options.onStep = [&](const char* step) {
        if (std::string(step) != "moved" || ++moves != 1) return;
        for (const char* kind : {"resource_packs", "behavior_packs"})
            for (const auto& e : fs::directory_iterator(game / kind))
                if (e.path().filename().string().rfind(PackInstaller::TempPrefix, 0) == 0)
                    fs::remove_all(e.path());
    };
    auto result = InstallPackArchive(dir / "v2/Fox.mcaddon", game, options);
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(Tree(game), oldGame) << result.message;
    PackInstaller(game).SweepTemporaryFolders();
    EXPECT_EQ(Tree(game), oldGame);
}

TEST_F(InstallTransactionTest, AFifoOrAnEndlessDeviceAtTheGlobalListNeitherHangsNorFloods) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const std::vector<Case> cases{
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"link to a list", [&](const fs::path& p) {
             WriteFile(dir / "elsewhere.json", "[]");
             fs::create_symlink(dir / "elsewhere.json", p);
         }},
    };
    for (const auto& c : cases) {
        fs::remove_all(game);
        fs::path list = game / "minecraftpe/global_resource_packs.json";
        fs::create_directories(list.parent_path());
        c.make(list);
        int status = RunChild([&] {
            auto result = InstallPackArchive(dir / "v1/Fox.mcaddon", game);
            // Installed; the list is left as it is and the warning says why.
            return result.Ok() && result.warnings.size() == 1 ? 0 : 3;
        });
        EXPECT_EQ(status, 0) << c.name;
        EXPECT_TRUE(fs::is_symlink(list) || fs::status(list).type() == fs::file_type::fifo)
            << c.name;
        EXPECT_TRUE(fs::exists(game / "resource_packs/Fox RP/manifest.json")) << c.name;
    }
    EXPECT_EQ(ReadFile(dir / "elsewhere.json"), "[]");
}
