// Two instances on one game folder: installs and start-up clean-ups running at the same time in
// separate processes (the window and a command line, say) lose no entry and fail no install.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/TestSupport.h"
#include "common/ZipFixture.h"
#include "game/PackListFile.h"
#include "platform/desktop/DesktopContentOpener.h"

using namespace TestSupport;
using Platform::Desktop::DesktopContentOpener;
using Platform::Desktop::GameSettings;
namespace fs = std::filesystem;

namespace {
const std::string uuidA = "11111111-2222-4333-8444-555555555555";
const std::string uuidB = "66666666-7777-4888-9999-aaaaaaaaaaaa";

// A resource pack with enough files that an install takes a moment.
fs::path Archive(const TempDir& dir, const std::string& name, const std::string& uuid) {
    std::vector<ZipEntry> entries = {{"manifest.json", Manifest(uuid, "[1, 0, 0]", "resources")}};
    for (int i = 0; i < 40; ++i)
        entries.push_back({"textures/t" + std::to_string(i) + ".png", std::string(4096, char(i))});
    fs::path path = dir / name;
    EXPECT_TRUE(MakeZip(path, entries));
    return path;
}

// In a child: one install through the app's opener; exit 0 when it said Installed.
[[noreturn]] void InstallChild(const fs::path& game, const fs::path& archive) {
    DesktopContentOpener opener([game] { return GameSettings{game.string(), true}; });
    bool installed = false;
    opener.Open(archive.string(), [&](const Platform::ContentOpenResult& r) {
        installed = r.outcome == Platform::ContentOpenResult::Outcome::Installed;
    });
    opener.WaitForWork();
    _exit(installed ? 0 : 1);
}

// In a child: app starts (each sweeps the folder's temporary folders at construction).
[[noreturn]] void StartChild(const fs::path& game) {
    for (int i = 0; i < 20; ++i)
        DesktopContentOpener opener([game] { return GameSettings{game.string(), true}; });
    _exit(0);
}

bool ExitedOk(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}  // namespace

TEST(GameFolderWriters, InstallsAndStartsAtOnceLoseNothing) {
    TempDir dir;
    EnvOverride env;
    env.Set("HOME", (dir / "home").string());
    env.Set("XDG_DATA_HOME", (dir / "data").string());
    fs::path a = Archive(dir, "a.mcpack", uuidA), b = Archive(dir, "b.mcpack", uuidB);
    fs::path game = dir / "game";
    constexpr int rounds = 6;
    for (int round = 0; round < rounds; ++round) {
        fs::remove_all(game);
        fs::create_directories(game / "minecraftpe");
        std::vector<pid_t> installs;
        // Two add-ons, one of them twice, and two starting instances, all at once.
        for (const fs::path& archive : {a, b, a}) {
            pid_t pid = fork();
            if (pid == 0) InstallChild(game, archive);
            installs.push_back(pid);
        }
        std::vector<pid_t> starts;
        for (int i = 0; i < 2; ++i) {
            pid_t pid = fork();
            if (pid == 0) StartChild(game);
            starts.push_back(pid);
        }
        for (pid_t pid : installs) EXPECT_TRUE(ExitedOk(pid)) << "round " << round;
        for (pid_t pid : starts) EXPECT_TRUE(ExitedOk(pid)) << "round " << round;
        auto list = Game::ReadPackList(game / "minecraftpe/global_resource_packs.json");
        std::vector<std::string> uuids;
        for (const auto& e : list.entries) uuids.push_back(e.uuid);
        std::sort(uuids.begin(), uuids.end());
        EXPECT_EQ(uuids, (std::vector<std::string>{uuidA, uuidB})) << "round " << round;
        size_t packs = 0;
        for (const auto& entry : fs::directory_iterator(game / "resource_packs")) {
            EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
            EXPECT_TRUE(fs::exists(entry.path() / "textures/t39.png")) << entry.path();
            ++packs;
        }
        EXPECT_EQ(packs, 2u) << "round " << round;
    }
}
