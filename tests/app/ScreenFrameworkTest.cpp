// Showing, hiding and going back through screen controllers, and the close sequence.
#include <functional>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "ui/navigation/BaseScreenController.h"
#include "ui/navigation/BaseScreenViewWithHeader.h"

namespace ShellTest {
namespace {

using Vantor::UI::BaseScreenController;

class ScreenFramework : public ShellFixture {
public:
    BaseScreenController* Controller(const std::string& name) {
        return Get<BaseScreenController>(name);
    }
    size_t Count() const { return pages->Showed().size(); }

protected:
    void SetUp() override {
        ShellFixture::SetUp();
        Start();
        RunFrames(2);
    }
};

struct Case {
    const char* name;
    std::function<void(ScreenFramework&)> call;  // on the mod list, with the main menu active
    bool menuShown, listShown;
    int registered;  // entries added
    const char* activeNow;
    bool listBackIsMenu;
};

class ScreenFrameworkTable : public ScreenFramework, public ::testing::WithParamInterface<Case> {};

TEST_P(ScreenFrameworkTable, MatchesTheShowHideTable) {
    const Case& c = GetParam();
    size_t before = Count();
    c.call(*this);
    EXPECT_EQ(Shown("MainMenu"), c.menuShown);
    EXPECT_EQ(Shown("ModList"), c.listShown);
    EXPECT_EQ(Count(), before + c.registered);
    EXPECT_EQ(ActiveNowName(), c.activeNow);
    EXPECT_EQ(Page("ModList")->BackTarget() == Page("MainMenu"), c.listBackIsMenu);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, ScreenFrameworkTable,
    ::testing::Values(
        Case{"ShowThis", [](ScreenFramework& f) { f.Controller("ModList")->ShowThis(false); },
             false, true, 1, "ModList", true},
        Case{"ShowThisWithoutHide",
             [](ScreenFramework& f) { f.Controller("ModList")->ShowThis(true); }, true, true, 1,
             "ModList", true},
        Case{"ShowDirectly", [](ScreenFramework& f) { f.Controller("ModList")->ShowDirectly(); },
             true, true, 0, "MainMenu", false},
        Case{"HideThis", [](ScreenFramework& f) { f.Controller("MainMenu")->HideThis(); }, false,
             false, 0, "MainMenu", false},
        Case{"HideThisWithCallbackOnlyRunsIt",
             [](ScreenFramework& f) {
                 bool ran = false;
                 f.Controller("MainMenu")->HideThis([&ran] { ran = true; });
                 EXPECT_TRUE(ran);
             },
             true, false, 0, "MainMenu", false},
        Case{"GoBackWithoutTargetChangesNoPage",
             [](ScreenFramework& f) { f.Controller("MainMenu")->GoBack(); }, true, false, 0,
             "MainMenu", false},
        Case{"GoBackToTheTarget",
             [](ScreenFramework& f) {
                 f.Controller("ModList")->ShowThis(false);
                 f.Controller("ModList")->GoBack();
             },
             true, false, 2, "MainMenu", true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST_F(ScreenFramework, ADirectShowIsNotWhatTheNextShowHides) {
    Controller("UniversalMessage")->ShowDirectly();
    Controller("ModList")->ShowThis(false);
    EXPECT_FALSE(Shown("MainMenu"));  // ActiveNow was the menu
    EXPECT_TRUE(Shown("UniversalMessage"));
    EXPECT_EQ(Page("ModList")->BackTarget(), Page("MainMenu"));
}

TEST_F(ScreenFramework, CloseGoesBackOneDispatcherTurnAndAnEndOfFrameLater) {
    Controller("ModList")->ShowThis(false);
    RunFrames(1);
    int clicks = Clicks();
    Press("/Canvas/ModList/Close");
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_TRUE(
        Shown("ModList"));  // no interstitial due, yet the going back waits for the main loop
    RunFrames(1);
    EXPECT_FALSE(Shown("ModList"));
    EXPECT_TRUE(Shown("MainMenu"));
}

TEST_F(ScreenFramework, ListenersLiveOnlyWhileTheScreenIsActive) {
    auto* view = Get<Vantor::UI::BaseScreenViewWithHeader>("ModList");
    auto& close = view->closeButton->onClick;
    auto& settings = view->settingsButton->onClick;
    EXPECT_EQ(close.ListenerCount(), 0u);
    Controller("ModList")->ShowThis(false);
    EXPECT_EQ(close.ListenerCount(), 1u);
    EXPECT_EQ(settings.ListenerCount(), 1u);
    close.AddListener([] {});     // also listeners of other code go when the screen hides
    settings.AddListener([] {});  // the settings button keeps other code's listeners
    Controller("ModList")->HideThis();
    EXPECT_EQ(close.ListenerCount(), 0u);
    EXPECT_EQ(settings.ListenerCount(), 1u);
    Controller("ModList")->ShowThis(false);
    Controller("ModList")->ShowThis(false);  // no second subscription while active
    EXPECT_EQ(close.ListenerCount(), 1u);
    EXPECT_EQ(settings.ListenerCount(), 2u);
}

TEST_F(ScreenFramework, HeaderSettingsOpensTheLanguagePopupAndItsCloseComesBack) {
    Controller("ModList")->ShowThis(false);
    RunFrames(1);
    Press("/Canvas/ModList/Settings");
    EXPECT_TRUE(Shown("LanguagePopup"));
    EXPECT_FALSE(Shown("ModList"));
    Press("/Canvas/LanguagePopup/Close");
    RunFrames(1);
    EXPECT_FALSE(Shown("LanguagePopup"));
    EXPECT_TRUE(Shown("ModList"));
}

}  // namespace
}  // namespace ShellTest
