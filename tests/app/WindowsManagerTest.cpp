// The window manager's operations, the screens it drives, and its failure paths.
#include <string>

#include "ShellFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/navigation/BaseScreenController.h"
#include "ui/navigation/ScreenLink.h"
#include "ui/screens/help/HelpScreenController.h"
#include "ui/screens/mod_description/AppDescriptionScreenController.h"
#include "ui/screens/versions_popup/VersionsPopupController.h"

namespace ShellTest {
namespace {

// Drives the window manager in a running shell and checks the result from outside: which scene
// objects are shown, what a text says, what was logged, and what the page register holds. Set-up
// stores the localized texts, starts the app and runs two frames, so a test on this fixture begins
// at the main menu. From there tests call the manager or press buttons by scene path. Some
// closings take effect only in the next main loop turn, so checks before and after RunFrames pin
// down that order. The one test that needs an altered scene uses the plain shell fixture and
// starts the app itself.
class WindowsManagerOps : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // Tests compare against these exact texts. The versions keys count from one while mod ids
        // count from zero, so versions_1 is the text of mod 0.
        localization.strings["file_saved"] = {{"en", "Saved!"}, {"es", "¡Guardado!"}};
        localization.strings["file_save_failed"] = {{"en", "Not saved"}};
        localization.strings["versions_1"] = {{"en", "v one"}};
        localization.strings["versions_2"] = {{"en", "v two"}};
        Start();
        RunFrames(2);
    }
    // The path must lead to an object that carries a Text component, since neither lookup is
    // checked before its result is used.
    std::string Text(const std::string& path) {
        return runtime->GetScene().Find(path)->GetComponent<Engine::UI::Text>()->GetText();
    }
    // Size of the page register. Taken before and after an action, it tells a registered screen
    // from one that only lies on top.
    size_t Count() const { return pages->Showed().size(); }
};

TEST_F(WindowsManagerOps, UnknownDescriptionIdsAreLoggedAndShowNothing) {
    // The scene has descriptions 0 and 1, so -1 and 2 are the nearest ids outside the range on
    // either side. Nothing was opened yet, hence the null last description.
    for (int id : {-1, 2}) {
        windows->ShowAppDescriptionScreen(id);
        EXPECT_TRUE(Logged(Engine::LogLevel::Error,
                           "Unknown description screen ID -> " + std::to_string(id)));
        EXPECT_EQ(windows->LastAppDescrScreen(), nullptr);
        EXPECT_TRUE(Shown("MainMenu"));
    }
    windows->ShowAppDescriptionScreen(1);
    EXPECT_TRUE(Shown("ModDescription[1]"));
    EXPECT_EQ(
        windows->LastAppDescrScreen(),
        Get<Vantor::UI::AppDescriptionScreen::AppDescriptionScreenController>("ModDescription[1]"));
    // A refused id must not clear the last description: after opening 1 and failing on 2, it still
    // points to 1.
    windows->ShowAppDescriptionScreen(2);
    EXPECT_EQ(
        windows->LastAppDescrScreen(),
        Get<Vantor::UI::AppDescriptionScreen::AppDescriptionScreenController>("ModDescription[1]"));
}

// The message is an overlay: the menu stays shown and active beneath it, and the register keeps
// its size both while the message is open and after it is closed.
TEST_F(WindowsManagerOps, AMessageShowsOverTheScreenWithoutTouchingTheRegister) {
    size_t before = Count();
    windows->ShowUniversalMessage("file_saved");
    EXPECT_EQ(Text("/Canvas/UniversalMessage/Text"), "Saved!");
    windows->ShowUniversalMessage("no_such_key");  // replaces the text with the service's fallback
    EXPECT_EQ(Text("/Canvas/UniversalMessage/Text"), "no_such_key");
    EXPECT_TRUE(Shown("UniversalMessage"));
    EXPECT_TRUE(Shown("MainMenu"));
    EXPECT_EQ(Count(), before);
    EXPECT_EQ(ActiveNowName(), "MainMenu");

    Press("/Canvas/UniversalMessage/Yes");
    EXPECT_FALSE(Shown("UniversalMessage"));
    EXPECT_TRUE(Shown("MainMenu"));
    EXPECT_EQ(Count(), before);
}

TEST_F(WindowsManagerOps, TheSavingWaitEndsWithItsOwnMessage) {
    // The flag given to HideSavingPopup picks the text: true leads to file_saved, false to
    // file_save_failed.
    for (bool saved : {true, false}) {
        windows->ShowSavingPopup();
        EXPECT_TRUE(Shown("SavingPopup"));
        windows->HideSavingPopup(saved);
        EXPECT_FALSE(Shown("SavingPopup"));
        EXPECT_TRUE(Shown("UniversalMessage"));
        EXPECT_EQ(Text("/Canvas/UniversalMessage/Text"), saved ? "Saved!" : "Not saved");
        // Without this the message of the first pass would still be up in the second, and the
        // Shown check there would pass on its own.
        windows->HideUniversalMessage();
    }
    // This scene wires no result screen: reported, and the rest still runs.
    EXPECT_TRUE(Logged(Engine::LogLevel::Error,
                       "WindowsManager: the scene has no "
                       "Vantor::UI::InstallScreen::InstallScreenResultController screen"));
}

TEST_F(WindowsManagerOps, ThePluginsReportsEndTheSavingWait) {
    windows->ShowSavingPopup();
    // The reason passed with the failure does not reach the user; the message shows the localized
    // text instead.
    appCore->SavingUnssucceful("disk full");
    EXPECT_FALSE(Shown("SavingPopup"));
    EXPECT_EQ(Text("/Canvas/UniversalMessage/Text"), "Not saved");
    // The failure message is still open when the second wait begins, so the changed text below
    // proves that the success report replaced it.
    windows->ShowSavingPopup();
    appCore->SavingSucceful();
    EXPECT_FALSE(Shown("SavingPopup"));
    EXPECT_EQ(Text("/Canvas/UniversalMessage/Text"), "Saved!");
    EXPECT_TRUE(Shown("UniversalMessage"));
}

TEST_F(WindowsManagerOps, ThePolicyCallbackIsKeptUntilAClosingWithCallbackRunsIt) {
    int calls = 0;
    windows->ShowPolicyScreen([&calls] { ++calls; });
    EXPECT_TRUE(Shown("PrivacyScreen"));
    EXPECT_FALSE(Shown("MainMenu"));
    // Closing with false goes back but neither runs nor drops the callback, so it is still stored
    // after the frame.
    windows->HidePolicyScreen(false);
    EXPECT_TRUE(Shown("PrivacyScreen"));  // only after the main loop's next turn
    RunFrames(1);
    EXPECT_FALSE(Shown("PrivacyScreen"));
    EXPECT_TRUE(Shown("MainMenu"));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(windows->HasPolicyScreenCloseCallback());

    // The policy screen is already gone here, yet closing with true still runs the stored
    // callback. It is then cleared, which is why the third closing leaves the count at 1.
    windows->HidePolicyScreen(true);
    RunFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(windows->HasPolicyScreenCloseCallback());
    windows->HidePolicyScreen(true);  // without a stored callback it only goes back
    RunFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Shown("MainMenu"));
}

// The two buttons leave by different routes: Close returns to the help screen that opened the
// policy, while Accept skips help and lands on the menu. Accept is checked without running a
// frame, so its effect must be complete when the press returns.
TEST_F(WindowsManagerOps, PolicyOpenedFromHelpAcceptsToTheMenuAndClosesToHelp) {
    windows->ShowInstructionScreen();
    RunFrames(1);
    Press("/Canvas/HelpScreen/Policy");
    EXPECT_TRUE(Shown("PrivacyScreen"));
    EXPECT_FALSE(Shown("HelpScreen"));
    Press("/Canvas/PrivacyScreen/Close");
    RunFrames(1);
    EXPECT_TRUE(Shown("HelpScreen"));
    Press("/Canvas/HelpScreen/Policy");
    Press("/Canvas/PrivacyScreen/Accept");
    EXPECT_TRUE(Shown("MainMenu"));
    EXPECT_FALSE(Shown("PrivacyScreen"));
    EXPECT_FALSE(Shown("HelpScreen"));
}

TEST_F(WindowsManagerOps, HelpAndVersionsCloseOnlyAfterTheInterstitialWasReported) {
    windows->ShowInstructionScreen();
    RunFrames(1);
    Press("/Canvas/HelpScreen/Close");
    EXPECT_TRUE(Shown("HelpScreen"));
    RunFrames(1);
    EXPECT_FALSE(Shown("HelpScreen"));
    EXPECT_TRUE(Shown("MainMenu"));

    // The popup is opened over a description this time, so closing it must lead back there and not
    // to the main menu.
    windows->ShowAppDescriptionScreen(0);
    windows->ShowVersionsPopup(0);
    RunFrames(1);
    Press("/Canvas/VersionsPopup/Close");
    EXPECT_TRUE(Shown("VersionsPopup"));
    RunFrames(1);
    EXPECT_FALSE(Shown("VersionsPopup"));
    EXPECT_TRUE(Shown("ModDescription[0]"));
}

TEST_F(WindowsManagerOps, TheVersionsTextBelongsToTheLatestMod) {
    windows->ShowVersionsPopup(0);
    EXPECT_EQ(Text("/Canvas/VersionsPopup/Text"), "v one");
    windows->ShowVersionsPopup(1);
    EXPECT_EQ(Text("/Canvas/VersionsPopup/Text"), "v two");
    windows->ShowVersionsPopup(
        8);  // a missing key shows the service's fallback, and the popup still shows
    EXPECT_EQ(Text("/Canvas/VersionsPopup/Text"), "versions_9");
    EXPECT_TRUE(Shown("VersionsPopup"));
    // Ids 8 and 9 give versions_9 and versions_10: the number is the id plus one, written without
    // padding when it gains a digit.
    EXPECT_EQ(Vantor::UI::VersionsPopup::VersionsPopupController::VersionsKey(9), "versions_10");
}

// Going back one step would show the list the description was opened from. Closing has to skip it,
// so both the list and the description are checked as hidden.
TEST_F(WindowsManagerOps, ADescriptionClosesToTheMenuNotToTheList) {
    windows->ShowModsScreen();
    RunFrames(1);
    Press("/Canvas/ModList/Item0");
    EXPECT_TRUE(Shown("ModDescription[0]"));
    RunFrames(1);
    Press("/Canvas/ModDescription[0]/Close");
    RunFrames(1);
    EXPECT_TRUE(Shown("MainMenu"));
    EXPECT_FALSE(Shown("ModList"));
    EXPECT_FALSE(Shown("ModDescription[0]"));
}

TEST_F(WindowsManagerOps, DecliningTheVideoComesBackToTheDescription) {
    windows->ShowAppDescriptionScreen(1);
    RunFrames(1);
    // Install does not start anything at once: it replaces the description with the question about
    // the video, which is why No has a description to return to.
    Press("/Canvas/ModDescription[1]/Install");
    EXPECT_TRUE(Shown("WatchAdPopup"));
    EXPECT_FALSE(Shown("ModDescription[1]"));
    Press("/Canvas/WatchAdPopup/No");
    RunFrames(2);
    EXPECT_FALSE(Shown("WatchAdPopup"));
    EXPECT_TRUE(Shown("ModDescription[1]"));
}

TEST_F(WindowsManagerOps, AgreeingWithNoVideoAvailableGoesOnToTheInstallScreen) {
    windows->ShowAppDescriptionScreen(1);
    RunFrames(1);
    Press("/Canvas/ModDescription[1]/Install");
    Press("/Canvas/WatchAdPopup/Yes");
    EXPECT_TRUE(
        Shown("ModDescription[1]"));  // the popup went back; the install waits for the main loop
    RunFrames(1);
    // The description is hidden for the install screen, which this scene does not wire.
    EXPECT_FALSE(Shown("ModDescription[1]"));
    // The missing screen is reported by its type name, and its absence does not bring the
    // description back.
    EXPECT_TRUE(Logged(Engine::LogLevel::Error,
                       "WindowsManager: the scene has no "
                       "Vantor::UI::InstallScreen::InstallScreenController screen"));
}

TEST_F(WindowsManagerOps, TheListOffersOnlyWhatTheCatalogueCan) {
    windows->ShowModsScreen();
    RunFrames(1);  // entries listen from their first frame on
    EXPECT_TRUE(Shown("Item0"));
    EXPECT_TRUE(Shown("Item1"));
    EXPECT_FALSE(Shown("Item5"));  // no catalogue entry 5

    // The list is shown a second time before the entry is pressed again. Had each showing added a
    // listener, the count at the end would be 2 instead of 1.
    int clicks = Clicks();
    Press("/Canvas/ModList/Item1");
    EXPECT_TRUE(Shown("ModDescription[1]"));
    windows->ShowModsScreen();
    Press("/Canvas/ModList/Item1");  // one listener however often the list is shown
    EXPECT_EQ(Clicks(), clicks + 2);
    EXPECT_EQ(Get<Engine::UI::Button>("Item1")->onClick.ListenerCount(), 1u);
}

}  // namespace
}  // namespace ShellTest

namespace ShellTest {
namespace {

// Uses the plain fixture because WindowsManagerOps has already started the app with the intact
// scene by the time a test body runs.
TEST_F(ShellFixture, AScreenWithoutViewIsReportedAndNothingBreaks) {
    std::string scene = kShellScene;
    const std::string view = R"({"type": "BaseScreenView"}, )";
    // Only the first match is removed, and the logged path shows that it belongs to SavingPopup.
    // The assertion stops the test if the scene's text no longer contains this exact spelling, as
    // it would otherwise run on an unchanged scene.
    auto at = scene.find(view);
    ASSERT_NE(at, std::string::npos);
    scene.erase(at, view.size());
    Start(scene);
    RunFrames(2);
    windows->ShowSavingPopup();
    windows->HideSavingPopup();
    EXPECT_TRUE(Logged(Engine::LogLevel::Error, "Screen /Canvas/SavingPopup has no screen view"));
    EXPECT_TRUE(Shown("MainMenu"));
    EXPECT_TRUE(Shown("UniversalMessage"));
}

TEST_F(WindowsManagerOps, ScreensAreFoundInTheSceneByTypeOrById) {
    using Help = Vantor::UI::HelpScreen::HelpScreenController;
    // Looking up by type and by id must give the very controllers that sit in the scene, and Show
    // returns the controller it opened.
    EXPECT_EQ(windows->Screen<Help>(), Get<Help>("HelpScreen"));
    EXPECT_EQ(windows->Screen("SavingPopup"), Get<Vantor::UI::BaseScreenController>("SavingPopup"));
    EXPECT_EQ(windows->Show("HelpScreen"), windows->Screen<Help>());
    EXPECT_TRUE(Shown("HelpScreen"));

    EXPECT_EQ(windows->Screen("NoSuchScreen"), nullptr);
    EXPECT_TRUE(
        Logged(Engine::LogLevel::Error, "WindowsManager: the scene has no screen NoSuchScreen"));
    // Two description screens: a type that is not one screen is asked for by id instead.
    EXPECT_EQ(windows->Screen<Vantor::UI::AppDescriptionScreen::AppDescriptionScreenController>(),
              nullptr);
    EXPECT_TRUE(Logged(Engine::LogLevel::Error,
                       "WindowsManager: the scene has several "
                       "Vantor::UI::AppDescriptionScreen::AppDescriptionScreenController screens; "
                       "open one by its id"));
}

TEST_F(WindowsManagerOps, AScreenLinkOpensItsScreenWithTheClick) {
    auto* o = runtime->GetScene().CreateObject("Link", Find("MainMenu"));
    auto* button = o->AddComponent<Engine::UI::Button>();
    // The id is set after AddComponent has returned, and no frame runs before the press, so the
    // link must not depend on either having happened earlier.
    o->AddComponent<Vantor::UI::ScreenLink>()->screen = "HelpScreen";
    int clicks = Clicks();
    button->Press();
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_TRUE(Shown("HelpScreen"));
}

}  // namespace
}  // namespace ShellTest
