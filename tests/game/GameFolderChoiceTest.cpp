// Which game folder: the one played most recently (options.txt, the worlds' db/ files), not the
// folder's own date; launcher profiles with data folders of their own; a named folder that does
// not exist is an error.
#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "game/GameFolderChoice.h"

using namespace TestSupport;
using namespace Game;
namespace fs = std::filesystem;

namespace {
void Age(const fs::path& p, int minutesAgo) {
    fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::minutes(minutesAgo));
}
}  // namespace

TEST(GameFolderChoice, MostRecentlyPlayedWins) {
    TempDir home;
    fs::path native = home / "native/games/com.mojang", flatpak = home / "flatpak/games/com.mojang";
    // The native folder was played in an hour ago (its options and a world's database); the
    // Flatpak folder itself changed a minute ago, but nothing was played there for a day.
    WriteFile(native / "minecraftpe/options.txt", "gfx=1");
    WriteFile(native / "minecraftWorlds/w1/db/000005.ldb", "x");
    Age(native / "minecraftpe/options.txt", 120);
    Age(native / "minecraftWorlds/w1/db/000005.ldb", 60);
    Age(native, 600);
    WriteFile(flatpak / "minecraftpe/options.txt", "gfx=1");
    Age(flatpak / "minecraftpe/options.txt", 24 * 60);
    fs::create_directories(flatpak / "resource_packs");
    Age(flatpak, 1);

    struct Case {
        const char* name;
        std::vector<fs::path> order;
        fs::path chosen;
    } cases[] = {
        {"native first", {native, flatpak}, native},
        {"flatpak first", {flatpak, native}, native},
        {"a missing place is skipped", {home / "nothing", flatpak}, flatpak},
    };
    for (const auto& c : cases) {
        std::vector<GameFolderPlace> places;
        for (const auto& p : c.order) places.push_back({p, p.string(), {}});
        auto pick = PickGameFolder("", places);
        ASSERT_TRUE(pick.folder) << c.name;
        EXPECT_EQ(*pick.folder, c.chosen) << c.name;
        EXPECT_TRUE(pick.error.empty());
    }

    // Never played anywhere: the first place.
    TempDir fresh;
    fs::create_directories(fresh / "a");
    fs::create_directories(fresh / "b");
    auto pick = PickGameFolder("", {{fresh / "b", "b", {}}, {fresh / "a", "a", {}}});
    EXPECT_EQ(pick.folder, fresh / "b");
    EXPECT_FALSE(pick.places[0].lastPlayed);
}

TEST(GameFolderChoice, NamedFolderIsUsedOrIsAnError) {
    TempDir home;
    fs::create_directories(home / "launcher/games/com.mojang");
    fs::create_directories(home / "other");
    std::vector<GameFolderPlace> standard = {{home / "other", "native", {}}};

    auto launcher = PickGameFolder((home / "launcher").string(), standard);
    EXPECT_EQ(launcher.folder, home / "launcher/games/com.mojang");
    EXPECT_TRUE(launcher.named);

    auto missing = PickGameFolder((home / "gone").string(), standard);
    EXPECT_FALSE(missing.folder);  // never the standard folder instead
    EXPECT_NE(missing.error.find((home / "gone").string()), std::string::npos);
    EXPECT_NE(missing.error.find("does not exist"), std::string::npos);
}

TEST(GameFolderChoice, LauncherProfilesWithTheirOwnDataFolder) {
    TempDir launcher;
    WriteFile(launcher / "profiles/profiles.ini",
              "[General]\nselected=Modded\n\n"
              "[Modded]\ndataDirCustom=true\ndataDir=\"/srv/games/modded\"\n"
              "[Plain]\ndataDirCustom=false\ndataDir=/srv/ignored\n"
              "[Relative]\r\ndataDirCustom=true\r\ndataDir=relative/path\r\n"
              "[Second]\ndataDir=/srv/games/second\ndataDirCustom=true\n");
    auto profiles = LauncherProfiles(launcher.path);
    ASSERT_EQ(profiles.size(), 2u);
    EXPECT_EQ(profiles[0].name, "Modded");
    EXPECT_EQ(profiles[0].dataFolder, "/srv/games/modded");
    EXPECT_EQ(profiles[1].dataFolder, "/srv/games/second");
    EXPECT_TRUE(LauncherProfiles(launcher / "none").empty());
}
