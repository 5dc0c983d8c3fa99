// The language popup: bringing the list to the selected language, swipes, and a panel count that
// does not match the languages.
#include <string>

#include "ShellFixture.h"
#include "engine/ui/ScrollSnap.h"
#include "ui/screens/language_popup/PaginItem.h"
#include "ui/screens/language_popup/SettingsPageController.h"

namespace ShellTest {
namespace {

class LanguagePopup : public ShellFixture {
protected:
    Engine::UI::ScrollSnap* Snap() { return Get<Engine::UI::ScrollSnap>("Snap"); }
    std::string LastPanel() { return Find("Snap")->GetChild(0)->Children().back()->Name(); }
    void Open() {
        windows->ShowSettingsPopup();
        RunFrames(1);
    }
};

TEST_F(LanguagePopup, OpensOnTheSelectedLanguageWithoutChangingIt) {
    Start();
    RunFrames(2);
    localization.SetSelectedLocale(localization.locales[1]);  // es
    Open();
    EXPECT_TRUE(Shown("LanguagePopup"));
    EXPECT_FALSE(Shown("MainMenu"));
    EXPECT_EQ(Snap()->CurrentPanel(), 1);
    EXPECT_EQ(localization.SelectedLocale()->code, "es");
    EXPECT_EQ(LastPanel(), "es");
}

TEST_F(LanguagePopup, ASwipeSelectsStoresAndSavesAtOnce) {
    Start();
    RunFrames(2);
    Open();
    int clicks = Clicks();
    int saves = prefs.saves;
    Snap()->SettleOnPanel(2);
    EXPECT_EQ(localization.SelectedLocale()->code, "ru");
    EXPECT_EQ(prefs.strings.at("locale"), "ru");
    EXPECT_EQ(prefs.saves, saves + 1);
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_EQ(LastPanel(), "ru");
    // Drawn last, the centred panel keeps its place in the list.
    EXPECT_EQ(Snap()->Panel(2)->Name(), "ru");
    Snap()->SettleOnPanel(0);
    EXPECT_EQ(localization.SelectedLocale()->code, "en");
    EXPECT_EQ(Snap()->Panel(2)->Name(), "ru");
    Press("/Canvas/LanguagePopup/Close");  // closing keeps the choice
    RunFrames(1);
    EXPECT_TRUE(Shown("MainMenu"));
    EXPECT_EQ(localization.SelectedLocale()->code, "en");
}

TEST_F(LanguagePopup, AnUnknownSelectionFallsBackToTheFirstLanguage) {
    Start();
    RunFrames(2);
    localization.SetSelectedLocale(&localization.stranger);
    Open();
    EXPECT_TRUE(Logged(Engine::LogLevel::Warning, "Unknown lang code -> xx\nResetting to default"));
    EXPECT_EQ(localization.SelectedLocale()->code, "en");
    EXPECT_EQ(prefs.strings.at("locale"), "en");
    EXPECT_EQ(Snap()->CurrentPanel(), 0);
    EXPECT_EQ(LastPanel(), "en");
}

TEST_F(LanguagePopup, ShownAndSwipedBeforeItsFirstFrameItSelectsTheLanguage) {
    Start();  // no frame has run yet
    EXPECT_NO_THROW(windows->ShowSettingsPopup());
    EXPECT_NO_THROW(Snap()->SettleOnPanel(2));
    for (const auto& line : capture->lines)
        EXPECT_NE(line.level, Engine::LogLevel::Exception) << line.text;
    EXPECT_EQ(localization.SelectedLocale()->code, "ru");
    EXPECT_EQ(prefs.strings.at("locale"), "ru");
    EXPECT_EQ(LastPanel(), "ru");
}

TEST_F(LanguagePopup, APanelCountMismatchIsLoggedAndStartGoesOn) {
    std::string scene = kShellScene;
    const std::string ruPanel = R"(,
          {"name": "ru", "components": [{"type": "RectTransform"}]})";
    auto at = scene.find(ruPanel);
    ASSERT_NE(at, std::string::npos);
    scene.erase(at, ruPanel.size());
    Start(scene);
    RunFrames(2);
    EXPECT_TRUE(Logged(Engine::LogLevel::Exception,
                       "Language scroll snap child count not equals lang codes count -> 2 3"));
    Open();
    EXPECT_TRUE(Shown("LanguagePopup"));
    EXPECT_EQ(Get<Vantor::UI::LanguagePopup::SettingsPageController>("LanguagePopup")
                  ->ContentRects()
                  .size(),
              2u);
}

}  // namespace
}  // namespace ShellTest

namespace ShellTest {
namespace {

TEST_F(LanguagePopup, APaginationItemShowsItsOverlayAndReportsItsId) {
    Start();
    RunFrames(2);
    auto& scene = runtime->GetScene();
    Engine::GameObject* dot = scene.CreateObject("Dot", Find("MainMenu"));
    Engine::GameObject* overlay = scene.CreateObject("Overlay", dot);
    overlay->SetActive(false);
    dot->AddComponent<Engine::UI::Button>();
    auto* item = dot->AddComponent<Vantor::UI::Items::PaginItem>();
    item->overlayGo = overlay;
    item->SetId(4);

    int clicks = Clicks();
    item->OnItemBtnClick();  // nobody listens: still the click and the overlay
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_TRUE(overlay->ActiveSelf());

    int reported = -1;
    item->OnItemClick = [&reported](int id) { reported = id; };
    dot->GetComponent<Engine::UI::Button>()->Press();
    EXPECT_EQ(reported, 4);
    EXPECT_TRUE(overlay->ActiveSelf());  // a click keeps it shown; only SetSelected(false) hides it
    item->SetSelected(false);
    EXPECT_FALSE(overlay->ActiveSelf());
}

}  // namespace
}  // namespace ShellTest
