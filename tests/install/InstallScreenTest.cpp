// The install screen and the install result screen, driven through the real app.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "AppFixture.h"
#include "app/AppCore.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/PackInstaller.h"
#include "game/ZipReader.h"
#include "platform/IPreferences.h"
#include "platform/desktop/DesktopServices.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/screens/install/InstallResultScreenView.h"
#include "ui/screens/install/InstallScreenController.h"
#include "ui/screens/install/InstallScreenResultController.h"
#include "ui/screens/install/InstallScreenView.h"
#include "ui/screens/mod_description/AppDescriptionScreenView.h"
#include "ui/screens/universal_message/UniversalMessageView.h"

namespace InstallTests {
namespace {

using Vantor::UI::InstallScreen::InstallResultScreenView;
using Vantor::UI::InstallScreen::InstallScreenController;
using Vantor::UI::InstallScreen::InstallScreenResultController;
using Vantor::UI::InstallScreen::InstallScreenView;

// Drives the install screen and its result screen through a running app, then compares what they
// show with the files on disk and the plugin calls recorded by the test services. Options,
// environment and files that the start depends on are prepared first, then the app is launched,
// the wait page is waited out and a button is pressed. The automatic and the manual install each
// have a table of cases run through one shared test body. Steps are counted in frames or seconds,
// so a check often depends on how much time the lines before it let pass.
constexpr const char* kFirstMod = "1_Castle_Keep.mcaddon";
// Long enough for the install screen's wait page to go (its wait plus a few frames).
constexpr float kPastTheWaitPage = InstallScreenController::waitSeconds + 0.1f;

// Reads in binary so that archives compare byte for byte. A file that cannot be opened gives an
// empty string rather than an error.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class InstallScreenTest : public AppFixture {
protected:
    // No ad ever fills, so every interstitial step finishes at once.
    void OpenInstallScreen(int modId = 0) {
        // Both commands go in before Launch, so that ad loads made during the start fail as well.
        Command("ad admob interstitial load fail no fill");
        Command("ad pelora load fail no fill");
        Launch();
        FinishLoading();
        Windows()->ShowInstallModScreen(modId);
        Frames(1);
        ASSERT_TRUE(Visible("InstallScreen"));
    }
    // The views are looked up again on each call and no pointer is kept between steps. The result
    // is used unchecked by the helpers below, so the screen has to exist before they are called.
    Vantor::WindowsManager* Windows() { return Find<Vantor::WindowsManager>("App"); }
    InstallScreenView* View() { return Find<InstallScreenView>("InstallScreen"); }
    InstallResultScreenView* ResultView() {
        return Find<InstallResultScreenView>("InstallResultScreen");
    }
    bool WaitPageShown() { return View()->waitPage->ActiveInHierarchy(); }
    void Press(Engine::UI::Button* button) {
        ASSERT_NE(button, nullptr);
        // Calling Press on a button goes past hit testing, so this check catches a hidden button
        // but not a covered one. TouchReaches is the helper for that. The frame afterwards lets
        // the app react before the test looks.
        ASSERT_TRUE(button->Object().ActiveInHierarchy()) << button->Object().Path();
        button->Press();
        Frames(1);
    }
    // What a finger on the centre of the object would touch first.
    Engine::GameObject* TouchedAt(Engine::GameObject* object) {
        // The layout is brought up to date first, because the touch point is worked out from the
        // object's rectangle. A visible part at x 100 with width 40 is touched at x 120.
        host->UpdateLayout();
        auto& events = Engine::UI::EventSystem::Current();
        Engine::Rect r = events.VisibleRect(object);
        return events.HitTest({r.x + r.width / 2, r.y + r.height / 2});
    }
    // The hit may land on a child of the button, such as its label, so the parents are climbed
    // until the object is met. Hitting nothing, or something outside the object, gives false.
    bool TouchReaches(Engine::GameObject* object) {
        Engine::GameObject* hit = TouchedAt(object);
        for (auto* o = hit; o; o = o->Parent())
            if (o == object) return true;
        return false;
    }
    std::string MessageText() {
        auto* view = Find<Vantor::UI::UniversalMessage::UniversalMessageView>("UniversalMessage");
        // The marker text makes a missing message view readable in a failed comparison, instead of
        // crashing or passing for an empty message.
        return view && view->messageText ? view->messageText->text : "<no message view>";
    }
    std::string ResultTitle() { return ResultView()->titleText->GetText(); }
    std::string ResultText() { return ResultView()->resultText->GetText(); }
    // With an empty file name the path ends in a separator, so its parent_path() is the addons
    // folder itself. The stale copy test uses that to create the folder.
    std::filesystem::path CachePath(const std::string& file) {
        return std::filesystem::path(options.dataDir) / "addons" / file;
    }
};

TEST_F(InstallScreenTest, WaitPageCoversTheScreenForFiveSecondsAndSwallowsTaps) {
    OpenInstallScreen();
    EXPECT_TRUE(WaitPageShown());
    EXPECT_FALSE(TouchReaches(&View()->installModButton->Object()));
    // The two waits stand on either side of the limit: 4.9 seconds is still short of five, and
    // 0.15 more makes 5.05.
    Wait(4.9f);
    EXPECT_TRUE(WaitPageShown());
    Wait(0.15f);
    EXPECT_FALSE(WaitPageShown());
    EXPECT_TRUE(TouchReaches(&View()->installModButton->Object()));
}

TEST_F(InstallScreenTest, WaitPageShowsAgainAndGoesWhenComingBackFromTheResultScreen) {
    OpenInstallScreen();
    // The first showing's timer has run out by now, so the second showing needs one of its own for
    // the page to go again.
    Wait(kPastTheWaitPage);
    ASSERT_FALSE(WaitPageShown());
    Windows()->ShowInstallModResultScreen();
    Frames(1);
    ASSERT_FALSE(Visible("InstallScreen"));
    Find<InstallScreenResultController>("InstallResultScreen")->GoBack();
    Frames(1);
    ASSERT_TRUE(Visible("InstallScreen"));
    EXPECT_TRUE(WaitPageShown());
    Wait(4.9f);
    EXPECT_TRUE(WaitPageShown());
    Wait(0.15f);
    EXPECT_FALSE(WaitPageShown()) << "the wait page must not cover the screen for good";
}

TEST_F(InstallScreenTest, TimerOfAnEarlierShowingStillHidesTheWaitPage) {
    OpenInstallScreen();
    Wait(3);
    Windows()->ShowInstallModResultScreen();
    Frames(1);
    Find<InstallScreenResultController>("InstallResultScreen")->GoBack();
    Frames(1);
    ASSERT_TRUE(WaitPageShown());
    // 3 + 2.1 gives 5.1 seconds since the first showing but just 2.1 since the second. The page
    // going here pins down that leaving the screen does not cancel the earlier timer.
    Wait(2.1f);  // the first timer ends five seconds after the first showing
    EXPECT_FALSE(WaitPageShown());
}

TEST_F(InstallScreenTest, InitializeMinusOneKeepsTheChosenMod) {
    OpenInstallScreen(3);
    auto* controller = Find<InstallScreenController>("InstallScreen");
    // -1 means "keep the mod there is": the id stays 3 here, while the 5 below replaces it.
    controller->Initialize(-1);
    EXPECT_EQ(controller->ModId(), 3);
    controller->Initialize(5);
    EXPECT_EQ(controller->ModId(), 5);
}

TEST_F(InstallScreenTest, AutoInstallCoversTheScreenUntilAFreshCopyWasHandedOver) {
    Command("game installed");
    OpenInstallScreen(0);
    Wait(kPastTheWaitPage);
    // A stale cached copy must be replaced, not reused.
    std::filesystem::create_directories(CachePath("").parent_path());
    // The wrong content sits under the very name the install will use. Comparing the handed-over
    // file with the packaged one below then proves that it was written anew.
    std::ofstream(CachePath(kFirstMod)) << "stale";
    Press(View()->installModButton);
    // Nothing says "all done" before the add-on arrived: the wait page covers the screen.
    EXPECT_TRUE(WaitPageShown());
    EXPECT_FALSE(Visible("InstallResultScreen"));
    EXPECT_TRUE(Services().records.opened.empty());
    // Press has already run one frame, in which nothing was handed over. These four more are what
    // the install gets to copy the file, hand it over and change screens.
    Frames(4);
    ASSERT_EQ(Services().records.opened.size(), 1u);
    EXPECT_EQ(std::filesystem::path(Services().records.opened[0]), CachePath(kFirstMod));
    EXPECT_EQ(ReadFile(CachePath(kFirstMod)),
              ReadFile(std::filesystem::path(VANTOR_ASSETS) / "addons" / kFirstMod));
    EXPECT_TRUE(Visible("InstallResultScreen"));
    EXPECT_FALSE(Visible("InstallScreen"));
    EXPECT_EQ(ResultTitle(), Localized("result_title"));
    EXPECT_EQ(ResultText(), Localized("result_text"));
}

// How an automatic install ends, for each way it can go: the result screen's texts and badge.
enum class AutoSetup {
    // No game folder is set up for this one: the file is handed to the game, so the result screen
    // names no folder and offers none to open.
    SimulatedGame,
    GameFolder,
    GlobalListDamaged,
    GlobalListSettingOff,
    NewerInGame,
    GameFolderBroken,
    CopyFails,
    // The difference to the next case is where it goes wrong: here the program cannot be run at
    // all, there it runs and ends with exit code 1.
    LauncherCannotStart,
    LauncherFailsAtOnce,
    NamedFolderMissing
};
// The cases are filled in by position, so a new field belongs at the end with a default, or the
// existing rows shift.
struct AutoCase {
    const char* name;
    AutoSetup setup;
    // This key also decides whether the case counts as a failure: whatever differs from
    // "result_title" does.
    const char* titleKey;
    const char* textKey;
    int modId = 0;  // 0: the two-pack Castle Keep; 1: the texture pack Pastel Blocks
    bool launcher = false;  // a launcher on PATH: "Open the game" shows
    friend void PrintTo(const AutoCase& c, std::ostream* os) { *os << c.name; }
};

class AutoInstallTest : public InstallScreenTest, public ::testing::WithParamInterface<AutoCase> {
protected:
    static bool failed_(const AutoCase& c) { return std::string(c.titleKey) != "result_title"; }
    // The option is given root/game, and the games/com.mojang part below it is what the app is
    // expected to find by itself.
    std::filesystem::path game = root / "game/games/com.mojang";
    std::filesystem::path pack = game / "behavior_packs/Castle Keep Behaviour";
};

TEST_P(AutoInstallTest, ResultSaysWhetherTheAddonArrived) {
    const AutoCase& c = GetParam();
    TestSupport::EnvOverride env;
    // The test's own bin folder comes first, so a launcher script written there is the one found.
    // The system folders stay on the path for the shell that such a script needs.
    env.Set("PATH", (root / "bin").string() + ":/usr/bin:/bin");
    switch (c.setup) {
        case AutoSetup::SimulatedGame:
            Command("game installed");
            break;
        case AutoSetup::NewerInGame: {
            // The packaged pack's own manifest, at a version above the one we ship.
            std::string text;
            auto zip = Game::ZipReader::Open(
                std::filesystem::path(VANTOR_ASSETS) / "addons" / kFirstMod, nullptr);
            ASSERT_NE(zip, nullptr);
            // If the archive had no such entry, text would stay empty and the parse below would
            // throw, so the case cannot go on with a made-up manifest.
            for (const auto& e : zip->Entries()) {
                if (e.name == "Castle Keep Behaviour/manifest.json") {
                    ASSERT_TRUE(zip->ReadAll(e, text, 1 << 20, nullptr));
                }
            }
            auto manifest = nlohmann::json::parse(text);
            // Only the version in the header changes. The rest of the manifest stays as packaged,
            // so the pack in the game is still recognisable as the one being installed.
            manifest["header"]["version"] = {99, 0, 0};
            TestSupport::WriteFile(pack / "manifest.json", manifest.dump());
            break;
        }
        case AutoSetup::GameFolderBroken:
            // A plain file holds the name, so the folder for the behaviour packs cannot be created
            // and unpacking has to fail.
            TestSupport::WriteFile(game / "behavior_packs", "a file where the folder goes");
            break;
        case AutoSetup::CopyFails:
            Command("game installed");
            // The same trick on the cache: with a file in place of the addons folder, there is
            // nowhere to put the copy that would be handed over.
            TestSupport::WriteFile(root / "data/addons", "x");
            break;
        case AutoSetup::LauncherCannotStart:
            // The script is executable, but its first line names an interpreter that does not
            // exist, so the system refuses to start it.
            TestSupport::WriteFile(root / "bin/mcpelauncher-ui-qt", "#!/nonexistent/sh\n");
            std::filesystem::permissions(root / "bin/mcpelauncher-ui-qt",
                                         std::filesystem::perms::owner_all);
            break;
        case AutoSetup::LauncherFailsAtOnce:
            TestSupport::WriteFile(root / "bin/mcpelauncher-ui-qt", "#!/bin/sh\nexit 1\n");
            std::filesystem::permissions(root / "bin/mcpelauncher-ui-qt",
                                         std::filesystem::perms::owner_all);
            break;
        case AutoSetup::GlobalListDamaged:
            // The list is cut off in the middle of an object and cannot be parsed. The install
            // still succeeds with its own result text, and the same bytes are expected in the file
            // at the end.
            TestSupport::WriteFile(game / "minecraftpe/global_resource_packs.json", "[{\"pack_id\"");
            break;
        case AutoSetup::GlobalListSettingOff:
            beforeStart = [this] {
                Services().preferences->SetString(Platform::Desktop::GlobalPacksKey, "off");
            };
            break;
        case AutoSetup::GameFolder:
            break;
        case AutoSetup::NamedFolderMissing:
            // The launcher's own folder is there: nothing may go into it instead.
            std::filesystem::create_directories(root / "xdg/mcpelauncher/games/com.mojang");
            options.gameDataDir = (root / "gone").string();
            break;
    }
    // The setups named here either hand the file over or have set their own folder option.
    // NamedFolderMissing must stay out, as this block would replace its missing folder with a good
    // one. The others get a real game folder, and creating it again where a case has already
    // written into it does no harm.
    if (c.setup != AutoSetup::SimulatedGame && c.setup != AutoSetup::CopyFails &&
        c.setup != AutoSetup::LauncherCannotStart && c.setup != AutoSetup::LauncherFailsAtOnce &&
        c.setup != AutoSetup::NamedFolderMissing) {
        std::filesystem::create_directories(game);
        options.gameDataDir = (root / "game").string();
    }
    if (c.launcher) {
        TestSupport::WriteFile(root / "bin/mcpelauncher-ui-qt", "#!/bin/sh\nexit 0\n");
        std::filesystem::permissions(root / "bin/mcpelauncher-ui-qt",
                                     std::filesystem::perms::owner_all);
    }
    OpenInstallScreen(c.modId);
    Wait(kPastTheWaitPage);
    Press(View()->installModButton);
    Frames(4);
    ASSERT_TRUE(Visible("InstallResultScreen")) << c.name;
    // Installed into a folder: the page names it and offers it (and the game, if a launcher is
    // there) to open.
    bool inFolder = !failed_(c) && c.setup != AutoSetup::SimulatedGame;
    bool missing = c.setup == AutoSetup::NamedFolderMissing;
    // One label serves two purposes: it names the folder installed into, or the chosen folder that
    // was not found.
    EXPECT_EQ(ResultView()->folderText->Object().ActiveInHierarchy(), inFolder || missing);
    if (missing) {
        std::string text = Localized("result_game_folder_missing");
        text.replace(text.find("{folder}"), 8, (root / "gone").string());
        EXPECT_EQ(ResultView()->folderText->GetText(), text);
        EXPECT_FALSE(std::filesystem::exists(root / "xdg/mcpelauncher/games/com.mojang/behavior_packs"));
    }
    EXPECT_EQ(ResultView()->showFolderButton->Object().ActiveInHierarchy(), inFolder);
    EXPECT_EQ(ResultView()->openGameButton->Object().ActiveInHierarchy(), inFolder && c.launcher);
    if (inFolder) {
        std::string text = Localized("result_game_folder");
        text.replace(text.find("{folder}"), 8, game.string());
        EXPECT_EQ(ResultView()->folderText->GetText(), text);
        Press(ResultView()->showFolderButton);
        if (c.launcher) Press(ResultView()->openGameButton);
        // Other plugin calls are dropped, and the rest keep their order. The comparison therefore
        // also checks that the folder was shown before the game was opened, as the presses went.
        nlohmann::json calls = nlohmann::json::array();
        for (const auto& call : Services().records.pluginCalls)
            if (call["call"] == "ShowFolder" || call["call"] == "OpenGame") calls.push_back(call);
        nlohmann::json expected = {{{"call", "ShowFolder"}, {"args", {game.string()}}}};
        if (c.launcher) expected.push_back({{"call", "OpenGame"}, {"args", nlohmann::json::array()}});
        EXPECT_EQ(calls, expected);
        EXPECT_FALSE(Visible("UniversalMessage")) << "the folder opened";
    }
    EXPECT_EQ(ResultTitle(), Localized(c.titleKey));
    EXPECT_EQ(ResultText(), Localized(c.textKey));
    bool failed = std::string(c.titleKey) != "result_title";
    EXPECT_EQ(ResultView()->failedBadge->ActiveInHierarchy(), failed);
    // "Turn on in a world" takes the tick's place, only after an install with behaviour packs.
    bool worlds = ResultView()->worldsButton->Object().ActiveInHierarchy();
    // The tick shows after a success without the worlds button. For TexturesOnly both are false,
    // so the tick is expected; a failed install shows the failed badge in its place.
    EXPECT_EQ(ResultView()->badge->ActiveInHierarchy(), !failed && !worlds);
    if (failed || std::string(c.textKey) == "result_textures_text") {
        EXPECT_FALSE(worlds) << c.name;
    }
    if (failed) {
        EXPECT_TRUE(Logged(Engine::LogLevel::Error, "")) << "the reason is logged";
    }
    // The add-on holds two packs of different kinds, so one archive has to end up in two folders
    // of the game. The recipe shows that the contents came along and not just the manifest.
    if (c.setup == AutoSetup::GameFolder && c.modId == 0) {
        EXPECT_TRUE(std::filesystem::exists(pack / "manifest.json"));
        EXPECT_TRUE(std::filesystem::exists(pack / "recipes/castle_banner.json"));
        EXPECT_TRUE(
            std::filesystem::exists(game / "resource_packs/Castle Keep Resources/manifest.json"));
    }
    if (c.setup == AutoSetup::GlobalListDamaged) {
        EXPECT_EQ(TestSupport::ReadFile(game / "minecraftpe/global_resource_packs.json"),
                  "[{\"pack_id\"")
            << "a damaged list is left as it is";
    }
    if (c.setup == AutoSetup::GlobalListSettingOff) {
        EXPECT_FALSE(std::filesystem::exists(game / "minecraftpe/global_resource_packs.json"));
    }
    if (c.setup == AutoSetup::NewerInGame) {
        // The test put nothing but a manifest into this pack, so a recipes folder could come only
        // from the install. The missing resource pack folder shows that one newer pack holds back
        // the whole add-on.
        EXPECT_FALSE(std::filesystem::exists(pack / "recipes")) << "the newer pack was replaced";
        EXPECT_FALSE(std::filesystem::exists(game / "resource_packs")) << "half the add-on went in";
    }
}

// The name of each case becomes part of the test's name, so it must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Paths, AutoInstallTest,
    ::testing::Values(AutoCase{"HandedToTheGame", AutoSetup::SimulatedGame, "result_title",
                               "result_text"},
                      AutoCase{"InstalledIntoTheGameFolder", AutoSetup::GameFolder, "result_title",
                               "result_installed_text"},
                      // No behaviour pack advice for a texture pack.
                      AutoCase{"InstalledWithALauncher", AutoSetup::GameFolder, "result_title",
                               "result_installed_text", 0, true},
                      AutoCase{"TexturesOnly", AutoSetup::GameFolder, "result_title",
                               "result_textures_text", 1},
                      AutoCase{"GlobalListDamaged", AutoSetup::GlobalListDamaged, "result_title",
                               "result_packs_list_damaged_text"},
                      AutoCase{"GlobalListSettingOff", AutoSetup::GlobalListSettingOff,
                               "result_title", "result_packs_off_text"},
                      AutoCase{"NewerVersionInTheGame", AutoSetup::NewerInGame,
                               "result_install_failed_title", "result_newer_text"},
                      AutoCase{"UnpackFails", AutoSetup::GameFolderBroken,
                               "result_install_failed_title", "result_install_failed_text"},
                      AutoCase{"CopyFails", AutoSetup::CopyFails, "result_install_failed_title",
                               "result_install_failed_text"},
                      // A chosen folder that is gone is said, and nothing goes elsewhere.
                      AutoCase{"NamedFolderMissing", AutoSetup::NamedFolderMissing,
                               "result_install_failed_title", "result_refused_no_game_folder_text"},
                      AutoCase{"LauncherCannotStart", AutoSetup::LauncherCannotStart,
                               "result_install_failed_title", "result_install_failed_text"},
                      AutoCase{"LauncherFailsAtOnce", AutoSetup::LauncherFailsAtOnce,
                               "result_install_failed_title", "result_install_failed_text"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstallScreenTest, AutoInstallWithoutTheGameSaysSoAndTouchesNothing) {
    Command("game missing");
    OpenInstallScreen(0);
    Wait(kPastTheWaitPage);
    Press(View()->installModButton);
    Frames(2);
    EXPECT_TRUE(Visible("UniversalMessage"));
    EXPECT_EQ(MessageText(), Localized("msg_not_installed"));
    EXPECT_TRUE(Visible("InstallScreen"));
    EXPECT_FALSE(Visible("InstallResultScreen"));
    // No cached copy either: the check for the game comes before the copying, not after it.
    EXPECT_FALSE(std::filesystem::exists(CachePath(kFirstMod)));
    EXPECT_TRUE(Services().records.opened.empty());
}

// Filled in by position like AutoCase. The optional fields come last, so NameTaken has to spell
// out the defaults before its own flag.
struct ManualCase {
    const char* name;
    const char* pluginLine;  // null: the real desktop plugin saves the file
    bool breakCache;         // the cache folder cannot be made: the copy fails
    const char* messageKey;  // the message names the cause of a failure
    bool saveFailed;         // the result screen must not claim success
    bool downloadsIsAFile = false;
    const char* downloadsInHome = nullptr;  // --downloads under the home folder: named with ~
    bool takenName = false;  // a file of that name is there already
    friend void PrintTo(const ManualCase& c, std::ostream* os) { *os << c.name; }
};

class ManualInstallTest : public InstallScreenTest,
                          public ::testing::WithParamInterface<ManualCase> {};

TEST_P(ManualInstallTest, SavingPopupWaitsForTheAnswerThenTheResultAndItsMessage) {
    const ManualCase& c = GetParam();
    // The answer is set before the launch; a null line leaves the desktop plugin to do a real
    // save.
    if (c.pluginLine) Command(c.pluginLine);
    // The messages name the folder the file went to, wherever --downloads points.
    std::string folderName = options.downloadsDir;
    if (c.downloadsInHome) {
        // The option has to change before the app is launched below. For "Saved add-ons" the file
        // goes to the full path, while the message is expected to say "~/Saved add-ons".
        options.downloadsDir = (root / "home" / c.downloadsInHome).string();
        folderName = std::string("~/") + c.downloadsInHome;
    }
    OpenInstallScreen(0);
    // Done after the launch but before the press, so the app starts normally and the copy is what
    // fails. It needs the addons folder not to exist yet, because a folder cannot be opened as a
    // file.
    if (c.breakCache) std::ofstream(std::filesystem::path(options.dataDir) / "addons") << "x";
    if (c.takenName)
        TestSupport::WriteFile(std::filesystem::path(options.downloadsDir) / "Castle_Keep .mcaddon",
                               "another file");
    if (c.downloadsIsAFile) {
        // The folder has to go first, since a file cannot be created under the name of an existing
        // folder. A path that is not there is fine for remove_all.
        std::filesystem::remove_all(options.downloadsDir);
        std::ofstream(options.downloadsDir) << "x";
    }
    Wait(kPastTheWaitPage);
    Press(View()->installModManuallyButton);
    EXPECT_TRUE(Visible("SavingPopup"));
    // The saved name drops the leading "1_" and has a space before the extension:
    // 1_Castle_Keep.mcaddon becomes "Castle_Keep .mcaddon". That space is also why the numbered
    // name further down has two: "Castle_Keep " followed by " (2)".
    EXPECT_TRUE(Logged(Engine::LogLevel::Debug, std::string(kFirstMod) + " Castle_Keep .mcaddon"));
    Wait(0.5f);
    EXPECT_FALSE(Visible("SavingPopup"));
    EXPECT_TRUE(Visible("InstallResultScreen"));
    EXPECT_TRUE(Visible("UniversalMessage"));
    std::string message = Localized(c.messageKey);
    // Not all messages need have the placeholders, so each one is replaced only if it is found.
    if (size_t at = message.find("{folder}"); at != std::string::npos)
        message.replace(at, 8, folderName);
    // The file as saved; a taken name gets " (2)".
    if (size_t at = message.find("{file}"); at != std::string::npos)
        message.replace(at, 6, c.takenName ? "Castle_Keep  (2).mcaddon" : "Castle_Keep .mcaddon");
    EXPECT_EQ(MessageText(), message);
    EXPECT_EQ(ResultTitle(), Localized(c.saveFailed ? "result_failed_title" : "result_title"));
    EXPECT_EQ(ResultText(), Localized(c.saveFailed ? "result_failed_text" : "result_text"));
    EXPECT_EQ(ResultView()->failedBadge->ActiveInHierarchy(), c.saveFailed);
    EXPECT_EQ(ResultView()->badge->ActiveInHierarchy(), !c.saveFailed);
    // The two setups that break a folder are left out. PluginError is still checked, since the
    // plugin receives its arguments before it answers with the error.
    if (!c.breakCache && !c.downloadsIsAFile) {
        // "ApplyMod" got the cached path, the save name and our provider authority.
        nlohmann::json apply;
        // If there were several such calls the last one would count. With none, apply stays null
        // and the assertion prints the recorded calls.
        for (const auto& call : Services().records.pluginCalls)
            if (call["call"] == "ApplyMod") apply = call["args"];
        ASSERT_TRUE(apply.is_array()) << Services().records.pluginCalls.dump();
        EXPECT_EQ(std::filesystem::path(apply[0].get<std::string>()), CachePath(kFirstMod));
        EXPECT_EQ(apply[1], "Castle_Keep .mcaddon");
        EXPECT_EQ(apply[2], "com.vantor.addons.provider");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ManualInstallTest,
    ::testing::Values(
        ManualCase{"Saved", nullptr, false, "file_saved", false},
        ManualCase{"PluginSuccess", "plugin success", false, "file_saved", false},
        ManualCase{"PluginError", "plugin error Disk full", false, "file_save_failed", true},
        ManualCase{"CopyFails", nullptr, true, "file_save_failed", true},
        ManualCase{"DownloadsIsAFile", nullptr, false, "file_save_failed_folder", true, true},
        ManualCase{"SavedUnderHome", nullptr, false, "file_saved", false, false, "Saved add-ons"},
        ManualCase{"NameTaken", nullptr, false, "file_saved", false, false, nullptr, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstallScreenTest, FailedSaveSaysSoInAnyLanguageAndTheNextAutoInstallShowsTheUsualResult) {
    Command("plugin error Disk full");
    Command("game installed");
    OpenInstallScreen(0);
    Wait(kPastTheWaitPage);
    Press(View()->installModManuallyButton);
    Wait(0.5f);
    ASSERT_EQ(ResultTitle(), Localized("result_failed_title"));
    // The failure texts follow a language change like any other label.
    auto& localization = *Services().localization;
    // Localized is asked again after the switch, so the check below compares with the German text
    // and would fail on a label that kept the old one.
    localization.SetSelectedLocale(localization.GetLocale("de"));
    Frames(1);
    EXPECT_EQ(ResultTitle(), Localized("result_failed_title"));
    Windows()->HideUniversalMessage();
    Find<InstallScreenResultController>("InstallResultScreen")->GoBack();
    // Coming back shows the wait page again, and it has to be gone before the next press. The
    // checks after it make sure that the failed save leaves no trace on the new result.
    Wait(kPastTheWaitPage);
    ASSERT_TRUE(Visible("InstallScreen"));
    Press(View()->installModButton);
    Frames(4);
    ASSERT_TRUE(Visible("InstallResultScreen"));
    EXPECT_EQ(ResultTitle(), Localized("result_title"));
    EXPECT_EQ(ResultText(), Localized("result_text"));
    EXPECT_TRUE(ResultView()->badge->ActiveInHierarchy());
    EXPECT_FALSE(ResultView()->failedBadge->ActiveInHierarchy());
}

TEST_F(InstallScreenTest, MarksFollowWhatTheGameHasOfTheMod) {
    using Platform::AddonInGame;
    std::filesystem::path game = root / "game/games/com.mojang";
    std::filesystem::create_directories(game);
    options.gameDataDir = (root / "game").string();
    OpenInstallScreen(0);
    auto* core = Find<Vantor::Core::AppCore>("App");
    ASSERT_NE(core, nullptr);
    // The game folder and the archives are read off the main loop: the marks follow shortly.
    auto becomes = [&](int id, AddonInGame state) {
        // Runs a frame before each look, because the new state reaches the app core through the
        // main loop. It returns false if the state does not come in time.
        return TestSupport::WaitUntil([&] {
            Frames(1);
            return core->ModInGame(id) == state;
        });
    };
    EXPECT_TRUE(becomes(0, AddonInGame::Missing));
    // Installs straight into the folder without the app's screens, so the mark can change only if
    // the app notices what is on disk.
    ASSERT_TRUE(Game::InstallPackArchive(
                    std::filesystem::path(VANTOR_ASSETS) / "addons" / kFirstMod, game)
                    .Ok());
    EXPECT_TRUE(becomes(0, AddonInGame::Installed));
    EXPECT_TRUE(becomes(1, AddonInGame::Missing));
    // An older version of one of its packs in the game (put in place as installers do, a new
    // folder renamed over): "Update".
    std::filesystem::path pack = game / "behavior_packs/Castle Keep Behaviour";
    // The copy is edited beside the pack folders and moved in when finished, so the app does not
    // come across a half-changed pack in behavior_packs.
    std::filesystem::path older = game / "older";
    std::filesystem::copy(pack, older, std::filesystem::copy_options::recursive);
    auto doc = nlohmann::json::parse(ReadFile(older / "manifest.json"));
    doc["header"]["version"] = {1, 0, 0};
    TestSupport::WriteFile(older / "manifest.json", doc.dump());
    std::filesystem::remove_all(pack);
    std::filesystem::rename(older, pack);
    // The resource pack is still the current one: a single older pack is enough to mark the whole
    // mod as older.
    EXPECT_TRUE(becomes(0, AddonInGame::Older));

    Windows()->ShowAppDescriptionScreen(0);
    Frames(2);
    auto* view =
        Find<Vantor::UI::AppDescriptionScreen::AppDescriptionScreenView>("ModDescription[0]");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->installedMark->ActiveInHierarchy());
    EXPECT_EQ(view->installedMark->GetComponentInChildren<Engine::UI::Text>()->GetText(),
              Localized("mark_update"));
    EXPECT_TRUE(view->removeButton->Object().ActiveInHierarchy());
    EXPECT_FALSE(view->removeConfirm->ActiveInHierarchy());
    // Remove asks first; removing takes the packs out and the mark goes.
    Press(view->removeButton);
    EXPECT_TRUE(view->removeConfirm->ActiveInHierarchy());
    Press(view->removeYesButton);
    EXPECT_TRUE(becomes(0, AddonInGame::Missing));
    Frames(2);
    EXPECT_FALSE(view->installedMark->ActiveInHierarchy());
    EXPECT_FALSE(view->removeButton->Object().ActiveInHierarchy());
    EXPECT_FALSE(view->removeConfirm->ActiveInHierarchy());
    EXPECT_EQ(MessageText(), Localized("remove_done"));
}

TEST_F(InstallScreenTest, SilentPluginKeepsTheSavingPopupUpForHalfAMinuteThenFails) {
    Command("plugin silent");
    OpenInstallScreen(0);
    Wait(kPastTheWaitPage);
    Press(View()->installModManuallyButton);
    // 29.5 seconds is just under the half minute and the one second below takes it to 30.5, so the
    // popup must close between the two checks.
    Wait(29.5f);
    EXPECT_TRUE(Visible("SavingPopup"));
    EXPECT_FALSE(Visible("InstallResultScreen"));
    Wait(1);
    EXPECT_FALSE(Visible("SavingPopup"));
    EXPECT_TRUE(Visible("InstallResultScreen"));
    EXPECT_EQ(ResultTitle(), Localized("result_failed_title"));
    EXPECT_EQ(MessageText(), Localized("file_save_failed"));
    EXPECT_TRUE(Logged(Engine::LogLevel::Error, "did not answer within 30 seconds"));
}

TEST_F(InstallScreenTest, RateUsLogsTheReviewOutcomeEveryPress) {
    Command("review ok");
    OpenInstallScreen(0);
    Wait(kPastTheWaitPage);
    Press(View()->rateUsButton);
    Press(View()->rateUsButton);
    Wait(0.5f);
    // Two presses give two of each log line and two launches, so a second request is not swallowed
    // because one was made before.
    EXPECT_EQ(CountLogged("Review flow info -> "), 2);
    EXPECT_EQ(CountLogged("Review flow result -> "), 2);
    EXPECT_EQ(Services().records.reviewsLaunched, 2);
    EXPECT_TRUE(Visible("InstallScreen"));

    Command("review error PlayStoreNotFound");
    Press(View()->rateUsButton);
    Wait(0.5f);
    EXPECT_TRUE(Logged(Engine::LogLevel::Error, "Review flow info error! -> PlayStoreNotFound"));
    // The count stays at 2: an error while asking for the review info ends the flow before a
    // review is launched.
    EXPECT_EQ(Services().records.reviewsLaunched, 2);
}

TEST_F(InstallScreenTest, ResultBackReturnsToTheInstallScreen) {
    Command("game installed");
    OpenInstallScreen(0);
    Wait(kPastTheWaitPage);
    Press(View()->installModButton);
    Frames(4);
    ASSERT_TRUE(Visible("InstallResultScreen"));
    Press(ResultView()->backButton);
    Frames(2);
    EXPECT_TRUE(Visible("InstallScreen"));
    EXPECT_FALSE(Visible("InstallResultScreen"));
}

TEST_F(InstallScreenTest, BackToModsLandsOnTheMainMenuWithTheBanner) {
    Command("game installed");
    OpenInstallScreen(0);
    Wait(kPastTheWaitPage);
    Press(View()->installModButton);
    Frames(4);
    ASSERT_TRUE(Visible("InstallResultScreen"));
    Press(ResultView()->backToModsButton);
    Frames(2);
    EXPECT_TRUE(Visible("MainMenu"));
    EXPECT_FALSE(Visible("InstallScreen"));
    EXPECT_FALSE(Visible("InstallResultScreen"));
}

// The back key while the add-on goes in must not leave the screen the result belongs to.
TEST_F(InstallScreenTest, BackKeyIsHeldWhileTheAutomaticInstallRuns) {
    Command("game installed");
    OpenInstallScreen(0);
    // The description page is opened first so that there is a page for the back key to return to.
    // Without it, the checks that it stays hidden would prove nothing.
    Windows()->ShowAppDescriptionScreen(0);
    Frames(1);
    Windows()->ShowInstallModScreen(0);
    Frames(1);
    Wait(kPastTheWaitPage);
    Press(View()->installModButton);
    ASSERT_TRUE(WaitPageShown());
    // The key is only queued here and takes effect in the next frame, while the install is still
    // under way.
    Runtime().GetInput().QueueKeyDown(Engine::Key::Escape);
    Frames(1);
    EXPECT_TRUE(Visible("InstallScreen"));
    EXPECT_FALSE(Visible("ModDescription[0]"));
    Frames(6);
    ASSERT_TRUE(Visible("InstallResultScreen"));
    EXPECT_FALSE(Visible("ModDescription[0]"));
    // Once the install ended the key works again: back from the result to the install screen.
    Runtime().GetInput().QueueKeyDown(Engine::Key::Escape);
    Frames(2);
    EXPECT_FALSE(Visible("InstallResultScreen"));
    EXPECT_TRUE(Visible("InstallScreen"));
}

TEST_F(InstallScreenTest, InstallBackGoesToThePageItWasShownOver) {
    Command("ad admob interstitial load fail no fill");
    Command("ad pelora load fail no fill");
    // Launches by itself instead of through OpenInstallScreen, because the mod list has to be
    // showing before the install screen opens over it.
    Launch();
    FinishLoading();
    Windows()->ShowModsScreen();
    Frames(1);
    Windows()->ShowInstallModScreen(1);
    Frames(1);
    Wait(kPastTheWaitPage);
    Press(View()->backButton);
    Frames(2);
    EXPECT_FALSE(Visible("InstallScreen"));
    EXPECT_TRUE(Visible("ModList"));
}

}  // namespace
}  // namespace InstallTests
