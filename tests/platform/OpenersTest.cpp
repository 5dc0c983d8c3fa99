#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "common/TestSupport.h"
#include "common/ZipFixture.h"
#include "main/HostServices.h"
#include "main/headless/HeadlessUrlOpener.h"
#include "platform/desktop/DesktopContentOpener.h"
#include "platform/desktop/GameLocator.h"
#include "platform/desktop/XdgUrlOpener.h"

using namespace TestSupport;
using Platform::Desktop::DesktopContentOpener;
using Platform::Desktop::GameLocator;
using Platform::Desktop::XdgUrlOpener;
namespace fs = std::filesystem;

TEST(XdgUrlOpener, OpensOnlyWebAddresses) {
    Platform::Records records;
    Vantor::Host::RecordingUrlOpener opener(std::make_unique<Vantor::Host::HeadlessUrlOpener>(),
                                            records);
    LogCapture log;
    for (const char* url :
         {"https://example.com/privacy", "http://example.com", "HTTPS://Example.com/a?b=c"})
        EXPECT_TRUE(opener.OpenURL(url)) << url;
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com",
                            "mailto:a@b.c", "https://", "https:///x", "example.com", "",
                            "https://example.com/a b", "https://ex.com/\n--flag", "-https://x"})
        EXPECT_FALSE(opener.OpenURL(url)) << url;
    EXPECT_EQ(records.urls,
              (std::vector<std::string>{"https://example.com/privacy", "http://example.com",
                                        "HTTPS://Example.com/a?b=c"}));
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "Refused"), 11);
}

TEST(XdgUrlOpener, StartsXdgOpenWithTheAddressAsOneArgument) {
    TempDir dir;
    EnvOverride env;
    env.Set("PATH", (dir / "bin").string());
    WriteStandIn(dir / "bin/xdg-open", dir / "opened.txt");
    XdgUrlOpener opener;
    std::string url = "https://example.com/a?x=1&y=$(id);z";
    ASSERT_TRUE(opener.OpenURL(url));
    ASSERT_TRUE(
        WaitUntil([&] { return ReadFile(dir / "opened.txt").find("--\n") != std::string::npos; }));
    EXPECT_EQ(ReadFile(dir / "opened.txt"), url + "\n--\n");
}

// Stand-in programs on a temporary PATH and a temporary XDG data folder; never the real ones.
class ContentOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(bin);
        env.Set("PATH", bin.string());
        env.Set("HOME", (dir / "home").string());
        env.Set("XDG_DATA_HOME", (dir / "data").string());
        env.Set("XDG_DATA_DIRS", (dir / "shared").string());
        addon = dir / "cache dir" / "1_Castle Keep's;$(rm).mcpack";
        WriteFile(addon, "pack");
    }
    void RegisterHandler(const std::string& id = "game-handler.desktop") {
        // `xdg-mime query default application/x-mcpack` names our desktop entry.
        WriteFile(bin / "xdg-mime",
                  "#!/bin/sh\n[ \"$3\" = application/x-mcpack ] && echo " + id + "\n");
        fs::permissions(bin / "xdg-mime", fs::perms::owner_all);
        WriteFile(dir / "data/applications" / id,
                  "[Desktop Entry]\nType=Application\nName=Game\nExec=\"" +
                      (bin / "handler").string() + "\" --import %f\n");
        WriteStandIn(bin / "handler", dir / "handler.txt");
    }
    // Without a main loop the result comes on the worker; waiting for the work makes it ours.
    Platform::ContentOpenResult OpenAndWait(DesktopContentOpener& opener, const fs::path& file) {
        Platform::ContentOpenResult result;
        result.reason = "no answer";
        int answers = 0;
        opener.Open(file.string(), [&](const Platform::ContentOpenResult& r) {
            result = r;
            ++answers;
        });
        opener.WaitForWork();
        EXPECT_EQ(answers, 1);
        return result;
    }
    std::vector<std::string> Recorded(const std::string& name) {
        fs::path file = dir / (name + ".txt");
        if (!WaitUntil([&] { return ReadFile(file).find("--\n") != std::string::npos; })) return {};
        std::vector<std::string> lines;
        std::stringstream in(ReadFile(file));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    TempDir dir;
    fs::path bin = dir / "bin";
    EnvOverride env;
    fs::path addon;
};

TEST_F(ContentOpenerTest, PrefersTheHandlerRegisteredForAddonFiles) {
    RegisterHandler();
    WriteStandIn(bin / "mcpelauncher-ui-qt", dir / "launcher.txt");
    DesktopContentOpener opener;
    EXPECT_EQ(OpenAndWait(opener, addon).outcome, Platform::ContentOpenResult::Outcome::HandedOff);
    EXPECT_EQ(Recorded("handler"), (std::vector<std::string>{"--import", addon.string(), "--"}));
    EXPECT_FALSE(fs::exists(dir / "launcher.txt"));
    EXPECT_TRUE(GameLocator::IsInstalled());
}

TEST_F(ContentOpenerTest, NeverHandsAnAddonToThisAppsOwnEntry) {
    RegisterHandler(GameLocator::OwnDesktopEntry);
    WriteStandIn(bin / "mcpelauncher-ui-qt", dir / "launcher.txt");
    DesktopContentOpener opener;
    EXPECT_EQ(OpenAndWait(opener, addon).outcome, Platform::ContentOpenResult::Outcome::HandedOff);
    EXPECT_EQ(Recorded("launcher"), (std::vector<std::string>{addon.string(), "--"}));
    EXPECT_FALSE(fs::exists(dir / "handler.txt"));
}

TEST_F(ContentOpenerTest, FallsBackToTheLauncherWithTheFileAsOneArgument) {
    WriteStandIn(bin / "mcpelauncher-ui-qt", dir / "launcher.txt");
    DesktopContentOpener opener;
    EXPECT_EQ(OpenAndWait(opener, addon).outcome, Platform::ContentOpenResult::Outcome::HandedOff);
    EXPECT_EQ(Recorded("launcher"), (std::vector<std::string>{addon.string(), "--"}));
    EXPECT_TRUE(GameLocator::IsInstalled());
}

TEST_F(ContentOpenerTest, WithoutTheGameNothingStartsAndTheFailureIsReported) {
    DesktopContentOpener opener;
    LogCapture log;
    EXPECT_FALSE(GameLocator::IsInstalled());
    EXPECT_FALSE(OpenAndWait(opener, addon).Ok());
    EXPECT_FALSE(OpenAndWait(opener, dir / "missing_x.mcpack").Ok());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, addon.string()), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "missing_x.mcpack"), 1);
    // A launcher that cannot be started is a failure too, never a hand-off.
    WriteFile(bin / "mcpelauncher-ui-qt", "#!/nonexistent/interpreter\n");
    fs::permissions(bin / "mcpelauncher-ui-qt", fs::perms::owner_all);
    EXPECT_EQ(OpenAndWait(opener, addon).outcome, Platform::ContentOpenResult::Outcome::Failed);
    // The game's data folder alone is enough to count it as installed.
    fs::create_directories(dir / "data/mcpelauncher/games/com.mojang");
    EXPECT_TRUE(GameLocator::IsInstalled());
}

// A program that ends with a failure straight away did not take the file; the next one is tried.
TEST_F(ContentOpenerTest, HandOffCountsOnlyWhenTheProgramDidNotFailAtOnce) {
    struct Case {
        const char* name;
        std::string handler;  // body of the registered handler's script; "" = none registered
        std::string launcher;
        Platform::ContentOpenResult::Outcome outcome;
        const char* reason;
    };
    using Outcome = Platform::ContentOpenResult::Outcome;
    const std::vector<Case> cases{
        {"LauncherExitsZero", "", "exit 0", Outcome::HandedOff, ""},
        {"LauncherKeepsRunning", "", "exec /bin/sleep 5", Outcome::HandedOff, ""},
        {"LauncherFails", "", "exit 3", Outcome::Failed, "exited at once with status 3"},
        {"LauncherKilled", "", "kill -9 $$", Outcome::Failed, "ended at once by signal 9"},
        {"HandlerFailsLauncherTakesIt", "exit 1", "exit 0", Outcome::HandedOff, ""},
        {"LauncherFailsAfterTheGrace", "", "/bin/sleep 1; exit 1", Outcome::HandedOff, ""},
    };
    for (const auto& c : cases) {
        fs::remove(bin / "xdg-mime");
        if (!c.handler.empty()) {
            RegisterHandler();
            WriteFile(bin / "handler", "#!/bin/sh\n" + c.handler + "\n");
        }
        WriteFile(bin / "mcpelauncher-ui-qt", "#!/bin/sh\n" + c.launcher + "\n");
        fs::permissions(bin / "mcpelauncher-ui-qt", fs::perms::owner_all);
        DesktopContentOpener opener;
        opener.SetHandOffGrace(std::chrono::milliseconds(300));
        LogCapture log;
        auto result = OpenAndWait(opener, addon);
        EXPECT_EQ(result.outcome, c.outcome) << c.name << ": " << result.reason;
        EXPECT_NE(result.reason.find(c.reason), std::string::npos) << c.name << ": " << result.reason;
    }
}

TEST_F(ContentOpenerTest, GameFoldersAreFoundWhereTheLauncherKeepsThemAndTheNewestIsUsed) {
    fs::path native = dir / "data/mcpelauncher/games/com.mojang";
    fs::path flatpak =
        dir / "home/.var/app/io.mrarm.mcpelauncher/data/mcpelauncher/games/com.mojang";
    fs::path named = dir / "portable/games/com.mojang";
    struct Case {
        const char* name;
        std::vector<fs::path> present;
        std::string namedSetting;
        std::optional<fs::path> chosen;
        bool installed;
    };
    const std::vector<Case> cases{
        {"None", {}, "", std::nullopt, false},
        {"Native", {native}, "", native, true},
        {"Flatpak", {flatpak}, "", flatpak, true},
        {"NamedLauncherFolder", {named, native}, (dir / "portable").string(), named, true},
        {"NamedGameFolder", {named, native}, named.string(), named, true},
        // Never the native folder instead of the one the player chose.
        {"NamedButMissing", {native}, (dir / "nowhere").string(), std::nullopt, true},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir / "data/mcpelauncher");
        fs::remove_all(dir / "home/.var");
        fs::remove_all(dir / "portable");
        for (const auto& p : c.present) fs::create_directories(p);
        EXPECT_EQ(GameLocator::FindGameFolder(c.namedSetting), c.chosen) << c.name;
        EXPECT_EQ(GameLocator::IsInstalled(c.namedSetting), c.installed) << c.name;
    }
    // Both launchers' folders and a profile's: the one played last wins, whatever the folders'
    // own dates say.
    fs::path profile = dir / "profile-data/games/com.mojang";
    WriteFile(dir / "data/mcpelauncher/profiles/profiles.ini",
              "[Modded]\ndataDirCustom=true\ndataDir=" + (dir / "profile-data").string() + "\n");
    auto now = fs::file_time_type::clock::now();
    for (const auto& [folder, minutesAgo] :
         {std::pair{native, 60}, std::pair{flatpak, 120}, std::pair{profile, 30}}) {
        WriteFile(folder / "minecraftpe/options.txt", "");
        fs::last_write_time(folder / "minecraftpe/options.txt", now - std::chrono::minutes(minutesAgo));
        fs::last_write_time(folder, now - std::chrono::minutes(240 - minutesAgo));
    }
    EXPECT_EQ(GameLocator::FindGameFolder(), profile);
    WriteFile(native / "minecraftWorlds/w/db/000001.log", "played now");
    EXPECT_EQ(GameLocator::FindGameFolder(), native);
    EXPECT_EQ(GameLocator::PickGameFolder().places.size(), 3u);
}

TEST_F(ContentOpenerTest, WithAGameFolderTheAddonIsInstalledNotHandedToAProgram) {
    WriteStandIn(bin / "mcpelauncher-ui-qt", dir / "launcher.txt");
    fs::path game = dir / "data/mcpelauncher/games/com.mojang";
    fs::create_directories(game);
    fs::path archive = dir / "2_Pastel.mcpack";
    ASSERT_TRUE(MakeZip(archive, {{"manifest.json", Manifest("11111111-2222-4333-8444-555555555555",
                                                             "[1, 0, 0]", "resources")}}));
    // A temporary folder that an interrupted install left is gone once an opener exists.
    WriteFile(game / "resource_packs/.vantor-tmp-Pastel-abcdef/x", "half");
    DesktopContentOpener opener;
    EXPECT_FALSE(fs::exists(game / "resource_packs/.vantor-tmp-Pastel-abcdef"));
    auto result = OpenAndWait(opener, archive);
    EXPECT_EQ(result.outcome, Platform::ContentOpenResult::Outcome::Installed) << result.reason;
    EXPECT_TRUE(fs::exists(game / "resource_packs/Pastel/manifest.json"));
    EXPECT_FALSE(fs::exists(dir / "launcher.txt"));
    // A damaged archive is a failure with its reason, never a success.
    WriteFile(dir / "3_Broken.mcpack", "not a zip");
    result = OpenAndWait(opener, dir / "3_Broken.mcpack");
    EXPECT_EQ(result.outcome, Platform::ContentOpenResult::Outcome::Failed);
    EXPECT_NE(result.reason.find("3_Broken.mcpack"), std::string::npos) << result.reason;
    // It says why, for the screen: a refusal that a retry would not change.
    EXPECT_EQ(result.refusal, Platform::ContentOpenResult::Refusal::NotAddon);
    ASSERT_TRUE(MakeZip(dir / "4_Half.mcaddon",
                        {{"BP/manifest.json", Manifest("66666666-7777-4888-9999-aaaaaaaaaaaa",
                                                       "[1, 0, 0]", "data")},
                         {"RP/textures/a.png", "png"}}));
    result = OpenAndWait(opener, dir / "4_Half.mcaddon");
    EXPECT_EQ(result.refusal, Platform::ContentOpenResult::Refusal::NoManifest) << result.reason;
    EXPECT_FALSE(fs::exists(game / "behavior_packs/BP"));
}

TEST(GameLocator, TheClientIsSeenRunningByItsProgramName) {
    TempDir dir;
    fs::copy_file("/bin/sleep", dir / "mcpelauncher-client");
    EXPECT_FALSE(GameLocator::ClientRunning());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl((dir / "mcpelauncher-client").c_str(), "mcpelauncher-client", "5", nullptr);
        _exit(127);
    }
    EXPECT_TRUE(WaitUntil([] { return GameLocator::ClientRunning(); }));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}
