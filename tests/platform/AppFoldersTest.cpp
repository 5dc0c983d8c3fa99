// Where preferences, cache and log go, and the move out of an older version's data folder.
#include "platform/desktop/AppFolders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "common/TestSupport.h"
#include "platform/Services.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/desktop/FileLogSink.h"

namespace fs = std::filesystem;
using namespace Platform::Desktop;
using namespace TestSupport;

namespace {
using Env = std::optional<std::string>;

std::string PasswdHome() {
    passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

class LegacyFolder : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* var : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            env.Set(var, std::nullopt);
        env.Set("HOME", dir.str());
        env.Set("XDG_DATA_HOME", (dir / "data").string());
        legacy = dir / "data/vantor-addons";
        WriteFile(legacy / "prefs.json", R"({"sound": "off"})");
        WriteFile(legacy / "prefs.json.damaged-20260101-101010", "{broken");
        WriteFile(legacy / "addons/1_Castle_Keep.mcpack", "PK pack bytes");
        WriteFile(legacy / "vantor-addons.log", "old log\n");
        WriteFile(legacy / "vantor-addons.log.1", "older log\n");
    }
    AppFolders Resolve() {
        std::string error;
        auto folders = ResolveAppFolders("", error);
        EXPECT_TRUE(folders) << error;
        return folders.value_or(AppFolders{});
    }
    TempDir dir;
    EnvOverride env;
    fs::path legacy;
};
}  // namespace

TEST(AppFolders, EachKindGoesToItsXdgFolder) {
    struct Case {
        const char* what;
        Env home, config, cache, state, data;
        std::string expectConfig, expectCache, expectState, expectLegacy;
    };
    const std::string pw = PasswdHome();
    const Case cases[] = {
        {"all set", "/h", "/c", "/k", "/s", "/d", "/c/vantor-addons", "/k/vantor-addons",
         "/s/vantor-addons", "/d/vantor-addons"},
        {"defaults under HOME",
         "/h",
         {},
         {},
         {},
         {},
         "/h/.config/vantor-addons",
         "/h/.cache/vantor-addons",
         "/h/.local/state/vantor-addons",
         "/h/.local/share/vantor-addons"},
        {"empty and relative values are ignored", "/h/", "", "rel/cache", "", "./d",
         "/h/.config/vantor-addons", "/h/.cache/vantor-addons", "/h/.local/state/vantor-addons",
         "/h/.local/share/vantor-addons"},
        {"trailing slashes", "/h", "/c//", "/k/", "/s/", "/d/", "/c/vantor-addons",
         "/k/vantor-addons", "/s/vantor-addons", "/d/vantor-addons"},
        {"no HOME: the passwd entry's home",
         {},
         {},
         "/k",
         {},
         {},
         pw + "/.config/vantor-addons",
         "/k/vantor-addons",
         pw + "/.local/state/vantor-addons",
         pw + "/.local/share/vantor-addons"},
        {"empty HOME: the passwd entry's home",
         "",
         "/c",
         {},
         "",
         {},
         "/c/vantor-addons",
         pw + "/.cache/vantor-addons",
         pw + "/.local/state/vantor-addons",
         pw + "/.local/share/vantor-addons"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnvOverride env;
        env.Set("HOME", c.home);
        env.Set("XDG_CONFIG_HOME", c.config);
        env.Set("XDG_CACHE_HOME", c.cache);
        env.Set("XDG_STATE_HOME", c.state);
        env.Set("XDG_DATA_HOME", c.data);
        std::string error;
        auto folders = ResolveAppFolders("", error);
        ASSERT_TRUE(folders) << error;
        EXPECT_EQ(folders->config, c.expectConfig);
        EXPECT_EQ(folders->cache, c.expectCache);
        EXPECT_EQ(folders->state, c.expectState);
        EXPECT_EQ(folders->legacy, c.expectLegacy);
    }
}

TEST(AppFolders, DataDirHoldsEverythingAndNeedsNoHome) {
    TempDir dir;
    EnvOverride env;
    env.Set("HOME", std::nullopt);
    env.Set("XDG_CONFIG_HOME", "/c");
    std::string error;
    auto folders = ResolveAppFolders((dir / "one/").string(), error);
    ASSERT_TRUE(folders) << error;
    const std::string one = (dir / "one").string();
    EXPECT_EQ(folders->config, one);
    EXPECT_EQ(folders->cache, one);
    EXPECT_EQ(folders->state, one);
    EXPECT_EQ(folders->legacy, "");
}

TEST_F(LegacyFolder, FirstStartMovesEverythingAndTheSecondFindsNothingToDo) {
    std::vector<MigrationNote> notes;
    AppFolders used = MigrateLegacyFiles(Resolve(), notes);
    EXPECT_EQ(used.config, (dir / ".config/vantor-addons").string());
    EXPECT_EQ(used.cache, (dir / ".cache/vantor-addons").string());
    EXPECT_EQ(used.state, (dir / ".local/state/vantor-addons").string());
    EXPECT_EQ(ReadFile(dir / ".config/vantor-addons/prefs.json"), R"({"sound": "off"})");
    EXPECT_EQ(ReadFile(dir / ".config/vantor-addons/prefs.json.damaged-20260101-101010"),
              "{broken");
    EXPECT_EQ(ReadFile(dir / ".cache/vantor-addons/addons/1_Castle_Keep.mcpack"), "PK pack bytes");
    EXPECT_EQ(ReadFile(dir / ".local/state/vantor-addons/vantor-addons.log"), "old log\n");
    EXPECT_EQ(ReadFile(dir / ".local/state/vantor-addons/vantor-addons.log.1"), "older log\n");
    EXPECT_FALSE(fs::exists(legacy)) << "the emptied old folder goes";
    EXPECT_EQ(notes.size(), 5u);
    for (const auto& note : notes) EXPECT_FALSE(note.failed) << note.text;

    notes.clear();
    AppFolders again = MigrateLegacyFiles(Resolve(), notes);
    EXPECT_EQ(again.config, used.config);
    EXPECT_TRUE(notes.empty());
}

TEST_F(LegacyFolder, NewerFilesWinAndTheOldOnesStay) {
    WriteFile(dir / ".config/vantor-addons/prefs.json", R"({"sound": "on"})");
    std::vector<MigrationNote> notes;
    AppFolders used = MigrateLegacyFiles(Resolve(), notes);
    EXPECT_EQ(used.config, (dir / ".config/vantor-addons").string());
    EXPECT_EQ(ReadFile(dir / ".config/vantor-addons/prefs.json"), R"({"sound": "on"})");
    EXPECT_EQ(ReadFile(legacy / "prefs.json"), R"({"sound": "off"})");
    EXPECT_TRUE(fs::exists(dir / ".cache/vantor-addons/addons/1_Castle_Keep.mcpack"));
}

TEST_F(LegacyFolder, AFailedMoveKeepsTheOldFileInUseAndSaysWhy) {
    // A plain file where the config folder should be: the preferences cannot move.
    WriteFile(dir / ".config/vantor-addons", "not a folder");
    std::vector<MigrationNote> notes;
    AppFolders used = MigrateLegacyFiles(Resolve(), notes);
    EXPECT_EQ(used.config, legacy.string());
    EXPECT_EQ(used.cache, (dir / ".cache/vantor-addons").string());
    EXPECT_EQ(ReadFile(legacy / "prefs.json"), R"({"sound": "off"})");
    EXPECT_TRUE(fs::exists(legacy / "prefs.json.damaged-20260101-101010"));
    int failures = 0;
    for (const auto& note : notes) {
        if (!note.failed) continue;
        ++failures;
        EXPECT_NE(note.text.find("prefs.json"), std::string::npos) << note.text;
        EXPECT_NE(note.text.find("still using it"), std::string::npos) << note.text;
    }
    EXPECT_EQ(failures, 1);

    // The whole start: the old preferences are read and saved where they are, and the log
    // (moved, and appended to) says why.
    LogCapture log;
    {
        Platform::Services services;
        MakeDesktopServices(services, {"", (dir / "assets").string(), "", "", ""});
        EXPECT_EQ(services.preferences->GetString("sound"), "off");
        services.preferences->SetString("sound", "on");
        services.preferences->Save();
        InstallLogSink(nullptr);
    }
    EXPECT_NE(ReadFile(legacy / "prefs.json").find("\"on\""), std::string::npos);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Cannot move"), 1);
    EXPECT_NE(ReadFile(dir / ".local/state/vantor-addons/vantor-addons.log").find("Cannot move"),
              std::string::npos);
}
