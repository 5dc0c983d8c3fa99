#include <gtest/gtest.h>

#include "common/TestSupport.h"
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
    XdgUrlOpener opener(records, true);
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
    Platform::Records records;
    XdgUrlOpener opener(records, false);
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
    Platform::Records records;
};

TEST_F(ContentOpenerTest, PrefersTheHandlerRegisteredForAddonFiles) {
    RegisterHandler();
    WriteStandIn(bin / "mcpelauncher-ui-qt", dir / "launcher.txt");
    DesktopContentOpener opener(records);
    EXPECT_TRUE(opener.Open(addon.string()));
    EXPECT_EQ(Recorded("handler"), (std::vector<std::string>{"--import", addon.string(), "--"}));
    EXPECT_FALSE(fs::exists(dir / "launcher.txt"));
    EXPECT_EQ(records.opened, std::vector<std::string>{addon.string()});
    EXPECT_TRUE(GameLocator::IsInstalled());
}

TEST_F(ContentOpenerTest, NeverHandsAnAddonToThisAppsOwnEntry) {
    RegisterHandler(GameLocator::OwnDesktopEntry);
    WriteStandIn(bin / "mcpelauncher-ui-qt", dir / "launcher.txt");
    DesktopContentOpener opener(records);
    EXPECT_TRUE(opener.Open(addon.string()));
    EXPECT_EQ(Recorded("launcher"), (std::vector<std::string>{addon.string(), "--"}));
    EXPECT_FALSE(fs::exists(dir / "handler.txt"));
}

TEST_F(ContentOpenerTest, FallsBackToTheLauncherWithTheFileAsOneArgument) {
    WriteStandIn(bin / "mcpelauncher-ui-qt", dir / "launcher.txt");
    DesktopContentOpener opener(records);
    EXPECT_TRUE(opener.Open(addon.string()));
    EXPECT_EQ(Recorded("launcher"), (std::vector<std::string>{addon.string(), "--"}));
    EXPECT_TRUE(GameLocator::IsInstalled());
}

TEST_F(ContentOpenerTest, WithoutTheGameNothingStartsAndTheFailureIsReported) {
    DesktopContentOpener opener(records);
    LogCapture log;
    EXPECT_FALSE(GameLocator::IsInstalled());
    EXPECT_FALSE(opener.Open(addon.string()));
    EXPECT_FALSE(opener.Open((dir / "missing_x.mcpack").string()));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, addon.string()), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "missing_x.mcpack"), 1);
    EXPECT_EQ(records.opened.size(), 2u);
    // The game's data folder alone is enough to count it as installed.
    fs::create_directories(dir / "data/mcpelauncher/games/com.mojang");
    EXPECT_TRUE(GameLocator::IsInstalled());
}
