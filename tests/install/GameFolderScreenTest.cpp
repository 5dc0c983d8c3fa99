// The game-folder page, from the Settings page: the folders found with their last play, the one
// in use marked; a pick is kept as "gameDataFolder" and the game index follows it at once; a
// chosen folder that is gone is said, and Automatic mends it.
#include <chrono>
#include <thread>

#include "AppFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/IGamePacks.h"
#include "platform/IPreferences.h"
#include "ui/screens/game_folder/GameFolderScreenView.h"

namespace InstallTests {
namespace {

namespace fs = std::filesystem;
using Vantor::UI::GameFolderScreen::GameFolderRowView;

// Builds one or two game folders on disk under the test's root, walks through the app to the
// folder page and checks its rows against the stored preference and the game index. Row 0 is
// Automatic and the folders follow from row 1. A test makes its folders and sets its start hook
// before opening the page, because opening it launches the app. From there a pick goes through the
// row's button, while the index is polled until it shows the wanted world.
class GameFolderScreenTest : public AppFixture {
protected:
    fs::path native = root / "xdg/mcpelauncher/games/com.mojang";
    fs::path flatpak = root / "home/.var/app/io.mrarm.mcpelauncher/data/mcpelauncher/games/com.mojang";

    // A game folder whose one world was played at `played` (the newest file the game wrote).
    void MakeGame(const fs::path& folder, const std::string& world, int daysAgo) {
        auto played = fs::file_time_type::clock::now() - std::chrono::hours(24 * daysAgo);
        TestSupport::WriteFile(folder / "minecraftWorlds/w/levelname.txt", world);
        TestSupport::WriteFile(folder / "minecraftWorlds/w/db/000003.log", "");
        TestSupport::WriteFile(folder / "minecraftpe/options.txt", "");
        // The times are set after the files are written, since writing would move them back to
        // now. With daysAgo 2 both files end up 48 hours old.
        fs::last_write_time(folder / "minecraftWorlds/w/db/000003.log", played);
        fs::last_write_time(folder / "minecraftpe/options.txt", played);
    }
    void OpenPage() {
        Launch();
        FinishLoading();
        Wait(1);
        for (const char* button : {"GearButton", "GameFolderButton"}) {
            Engine::GameObject* o = Object(button);
            ASSERT_NE(o, nullptr) << button;
            o->GetComponent<Engine::UI::Button>()->Press();
            Wait(0.5);
        }
        ASSERT_TRUE(Visible("GameFolderScreen"));
    }
    GameFolderRowView* Row(int k) {
        Engine::GameObject* o = Object("GameFolder[" + std::to_string(k) + "]");
        return o ? o->GetComponent<GameFolderRowView>() : nullptr;
    }
    // Used and chosen are separate marks: under Automatic, row 0 is chosen while the folder it
    // settled on is in use. A row that does not exist gives false here, so tests assert the row
    // first where its absence would matter.
    bool InUse(int k) { return Row(k) && Row(k)->inUse->Object().ActiveInHierarchy(); }
    bool Chosen(int k) { return Row(k) && Row(k)->check->ActiveInHierarchy(); }
    void Pick(int k) {
        ASSERT_NE(Row(k), nullptr) << k;
        Row(k)->button->Press();
        Frames(3);
    }
    // The world the game index shows, once it has read the folder it follows now.
    std::string IndexedWorld(const std::string& want) {
        // Runs a frame and looks again, up to 200 times with a 10 ms pause after a miss, so about
        // two seconds plus the frames. The last name seen is returned, which lets a failed
        // comparison print it. An empty want matches at once and skips the loop.
        std::string got;
        for (int i = 0; i < 200 && got != want; ++i) {
            Frames(1);
            auto worlds =
                Services().gamePacks->Worlds("").value_or(std::vector<Platform::WorldOfGame>{});
            got = worlds.size() == 1 ? worlds[0].name : "";
            if (got != want) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return got;
    }
    std::string Message() {
        auto* text = Object("GameFolderScreen")->Find("Scroll/Viewport/Content/Message");
        return text && text->ActiveInHierarchy() ? text->GetComponent<Engine::UI::Text>()->GetText()
                                                 : "";
    }
};

TEST_F(GameFolderScreenTest, APickIsKeptAndTheIndexFollowsItAtOnce) {
    MakeGame(native, "Home Base", 30);
    MakeGame(flatpak, "Trip", 2);
    OpenPage();
    ASSERT_NE(Row(2), nullptr);
    EXPECT_EQ(Row(0)->title->GetText(), Localized("game_folder_automatic"));
    EXPECT_EQ(Row(1)->title->GetText(), Localized("game_folder_native"));
    EXPECT_EQ(Row(2)->title->GetText(), Localized("game_folder_flatpak"));
    EXPECT_EQ(Row(1)->folder->GetText(), native.string());
    EXPECT_TRUE(Chosen(0));
    EXPECT_TRUE(InUse(2)) << "automatic: the one played last";
    EXPECT_FALSE(InUse(1));
    EXPECT_EQ(IndexedWorld("Trip"), "Trip");

    Pick(1);
    // The preference holds the full path of the folder, and an empty string stands for Automatic,
    // as the pick of row 0 below shows.
    EXPECT_EQ(Services().preferences->GetString("gameDataFolder"), native.string());
    EXPECT_TRUE(Chosen(1));
    EXPECT_TRUE(InUse(1));
    EXPECT_FALSE(InUse(2));
    EXPECT_EQ(IndexedWorld("Home Base"), "Home Base");

    Pick(0);
    EXPECT_EQ(Services().preferences->GetString("gameDataFolder"), "");
    EXPECT_TRUE(InUse(2));
    EXPECT_EQ(IndexedWorld("Trip"), "Trip");
}

TEST_F(GameFolderScreenTest, AChosenFolderThatIsGoneIsSaidUntilAnotherIsPicked) {
    MakeGame(native, "Home Base", 3);
    beforeStart = [this] {
        Services().preferences->SetString("gameDataFolder", (root / "gone").string());
    };
    OpenPage();
    std::string said = Localized("game_folder_missing");
    // The placeholder is 8 characters long. Were it not in the text, find would give npos and
    // replace would throw, failing the test.
    said.replace(said.find("{folder}"), 8, (root / "gone").string());
    EXPECT_EQ(Message(), said);
    ASSERT_NE(Row(2), nullptr);
    // The native folder takes row 1, so the chosen folder that is gone is listed after it as row
    // 2.
    EXPECT_EQ(Row(2)->title->GetText(), Localized("game_folder_chosen"));
    EXPECT_EQ(Row(2)->date->GetText(), Localized("game_folder_not_found"));
    EXPECT_TRUE(Chosen(2));
    EXPECT_FALSE(InUse(1) || InUse(2)) << "nothing is used instead";

    Pick(0);
    EXPECT_EQ(Message(), "");
    EXPECT_TRUE(InUse(1));
    EXPECT_EQ(Row(2), nullptr) << "the gone folder is no longer listed";
    EXPECT_EQ(IndexedWorld("Home Base"), "Home Base");

    // Gone again (chosen while the app runs): nothing of the folder before is shown.
    Services().preferences->SetString("gameDataFolder", (root / "gone").string());
    // Writing the preference directly goes past the page and its buttons, so the index has to be
    // told to look at it again.
    Services().gamePacks->FollowGameFolder();
    EXPECT_EQ(IndexedWorld(""), "");
    auto worlds = Services().gamePacks->Worlds("");
    ASSERT_TRUE(worlds.has_value());  // no folder: nothing being read
    EXPECT_TRUE(worlds->empty());
}

}  // namespace
}  // namespace InstallTests
