// Presses against pages that just appeared, through the real scene and the real event system:
// the second click of the double click that opened a page is no tap on it, a page's own clicks
// stay instant.
#include "AppFixture.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Focus.h"
#include "engine/ui/ScrollRect.h"
#include "main/TargetFinder.h"
#include "ui/navigation/UIPage.h"

namespace InstallTests {
namespace {

class PointerTiming : public AppFixture {
protected:
    Engine::GameObject* Field(const std::string& screen, const std::string& field) {
        Engine::GameObject* o = Object(screen);
        if (!o) return nullptr;
        for (const auto& t : Vantor::Host::FieldTargetsOf(*o))
            if (t.field == field) return t.object;
        return nullptr;
    }
    Engine::Vec2 Centre(Engine::GameObject* o) {
        Engine::Rect r = Events().VisibleRect(o);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    Engine::UI::EventSystem& Events() { return Engine::UI::EventSystem::Current(); }
    void Press(Engine::Vec2 p) {
        Events().QueuePointerDown(p);
        Frames(1);
    }
    void Release(Engine::Vec2 p) {
        Events().QueuePointerUp(p);
        Frames(1);
    }
};

enum class PressBegins { BeforeShow, WhileOpening, AfterOpening };

struct Case {
    const char* opener;  // a main-menu field
    const char* page;
    const char* widget;  // a field of the page
    PressBegins begins;
    bool taps;
};

// Each case: the page is opened from the main menu, then one press and release on the page's
// widget. A press that began before the page showed (held while it appeared, released on the
// widget half a second later) or in its first 0.3 s taps nothing; one after that taps at once.
TEST_F(PointerTiming, APressTapsAPageOnlyWhenItBeganAfterThePageOpened) {
    const Case cases[] = {
        {"modsButton", "ModList", "closeButton", PressBegins::BeforeShow, false},
        {"modsButton", "ModList", "closeButton", PressBegins::WhileOpening, false},
        {"modsButton", "ModList", "closeButton", PressBegins::AfterOpening, true},
        {"instructionsButton", "HelpScreen", "policyBtn", PressBegins::BeforeShow, false},
        {"instructionsButton", "HelpScreen", "policyBtn", PressBegins::WhileOpening, false},
        {"instructionsButton", "HelpScreen", "policyBtn", PressBegins::AfterOpening, true},
        {"settingsButton", "LanguagePopup", "closeButton", PressBegins::BeforeShow, false},
        {"settingsButton", "LanguagePopup", "closeButton", PressBegins::WhileOpening, false},
        {"settingsButton", "LanguagePopup", "closeButton", PressBegins::AfterOpening, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + "." + c.widget + " press " +
                     std::to_string(int(c.begins)));
        Launch();
        FinishLoading();
        Wait(1);
        auto* opener = Field("MainMenu", c.opener)->GetComponent<Engine::UI::Button>();
        ASSERT_NE(opener, nullptr);
        // Where the widget shows: open once, look, go back.
        opener->Press();
        Wait(1);
        Engine::GameObject* widget = Field(c.page, c.widget);
        ASSERT_NE(widget, nullptr);
        Engine::Vec2 at = Centre(widget);
        Runtime().GetInput().QueueKeyDown(Engine::Key::Escape);
        Wait(1);
        ASSERT_FALSE(Visible(c.page));

        int taps = 0;
        Engine::ScopedConnection counted =
            widget->GetComponent<Engine::UI::Button>()->onClick.AddListener([&] { ++taps; });
        switch (c.begins) {
            case PressBegins::BeforeShow:
                Press(at);
                opener->Press();  // the page comes up under the held pointer
                Wait(0.5);
                Release(at);
                break;
            case PressBegins::WhileOpening:
                Press(Centre(&opener->Object()));
                Release(Centre(&opener->Object()));  // the first click opens the page
                Frames(5);                           // 80 ms later, the second click
                Press(at);
                Frames(2);
                Release(at);
                break;
            case PressBegins::AfterOpening:
                opener->Press();
                Wait(float(Vantor::UI::UIPage::kOpeningSeconds) + 0.05f);
                Events().QueuePointerDown(at);
                Events().QueuePointerUp(at);
                Frames(1);  // instant: the tap lands in the frame of the release
                break;
        }
        EXPECT_TRUE(Visible(c.page) || c.taps);
        EXPECT_EQ(taps, c.taps ? 1 : 0);
        TearDown();
        SetUp();
    }
}

// Enter pressed twice on the main menu opens the list once: the second press comes while the
// list is opening. Enter on a page that has opened acts at once.
TEST_F(PointerTiming, KeyActivationWaitsForThePageToOpenToo) {
    Launch();
    FinishLoading();
    Wait(1);
    auto& focus = Engine::UI::FocusNavigator::Current();
    focus.QueueMove(1);  // shows the focus on the main action
    Frames(1);
    ASSERT_EQ(focus.Focused(), Field("MainMenu", "modsButton"));
    focus.QueueActivate();
    Frames(3);
    ASSERT_TRUE(Visible("ModList"));
    Engine::GameObject* onList = focus.Focused();
    ASSERT_NE(onList, nullptr);
    focus.QueueActivate();
    Frames(1);
    EXPECT_TRUE(Visible("ModList"));
    EXPECT_EQ(focus.Focused(), onList);
}

}  // namespace
}  // namespace InstallTests

namespace InstallTests {
namespace {

// Each screen opens with the focus on its main action, drawn only once a key is used; the first
// key shows it where it is.
TEST_F(PointerTiming, EachScreenOpensWithTheFocusOnItsMainAction) {
    struct Opened {
        const char* opener;
        const char* page;
        const char* home;  // a field of the page
    };
    const Opened cases[] = {
        {"modsButton", "ModList", nullptr},  // the list's first entry
        {"instructionsButton", "HelpScreen", "closeButton"},
        {"privacyButton", "PrivacyScreen", "acceptButton"},
    };
    Launch();
    FinishLoading();
    Wait(1);
    auto& focus = Engine::UI::FocusNavigator::Current();
    Engine::Rect ring;
    EXPECT_EQ(focus.Focused(), Field("MainMenu", "modsButton"));
    EXPECT_FALSE(focus.FocusRect(ring));  // not drawn before a key
    focus.QueueMove(1);
    Frames(1);
    EXPECT_EQ(focus.Focused(), Field("MainMenu", "modsButton"));
    EXPECT_TRUE(focus.FocusRect(ring));
    for (const Opened& c : cases) {
        SCOPED_TRACE(c.page);
        Field("MainMenu", c.opener)->GetComponent<Engine::UI::Button>()->Press();
        Wait(0.5);
        Engine::GameObject* focused = focus.Focused();
        ASSERT_NE(focused, nullptr);
        if (c.home)
            EXPECT_EQ(focused, Field(c.page, c.home));
        else
            EXPECT_EQ(focused->Name().rfind("Item", 0), 0u) << focused->Name();
        EXPECT_TRUE(focus.FocusRect(ring));  // the keyboard is in use: drawn at once
        Runtime().GetInput().QueueKeyDown(Engine::Key::Escape);
        Wait(0.5);
        EXPECT_EQ(focus.Focused(), Field("MainMenu", "modsButton"));
    }
    focus.Clear();  // a pointer press hides it
    EXPECT_FALSE(focus.FocusRect(ring));
}

// The help text scrolls with Down, PageDown, End and Home; Up/Down in the mod list go from
// entry to entry.
TEST_F(PointerTiming, TheKeysScrollTheOnlyScrollView) {
    Launch();
    FinishLoading();
    Wait(1);
    auto& focus = Engine::UI::FocusNavigator::Current();
    Field("MainMenu", "instructionsButton")->GetComponent<Engine::UI::Button>()->Press();
    Wait(0.5);
    Engine::UI::ScrollRect* scroll = focus.KeyScrollTarget();
    ASSERT_NE(scroll, nullptr);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.f);
    auto key = [&](Engine::UI::NavKey k) {
        focus.QueueKey(k);
        Wait(0.5);
        return scroll->VerticalNormalizedPosition();
    };
    float line = key(Engine::UI::NavKey::Down);
    EXPECT_LT(line, 1.f);
    float page = key(Engine::UI::NavKey::PageDown);
    EXPECT_LT(page, line);
    EXPECT_FLOAT_EQ(key(Engine::UI::NavKey::End), 0.f);
    EXPECT_GT(key(Engine::UI::NavKey::Up), 0.f);
    EXPECT_FLOAT_EQ(key(Engine::UI::NavKey::Home), 1.f);
    EXPECT_EQ(focus.Focused(), Field("HelpScreen", "closeButton"));  // the focus stays

    Runtime().GetInput().QueueKeyDown(Engine::Key::Escape);
    Wait(0.5);
    Field("MainMenu", "modsButton")->GetComponent<Engine::UI::Button>()->Press();
    Wait(0.5);
    Engine::GameObject* first = focus.Focused();
    focus.QueueKey(Engine::UI::NavKey::Down);  // shows the focus
    focus.QueueKey(Engine::UI::NavKey::Down);
    Frames(1);
    ASSERT_NE(focus.Focused(), nullptr);
    EXPECT_NE(focus.Focused(), first);
    EXPECT_EQ(focus.Focused()->Name().rfind("Item", 0), 0u) << focus.Focused()->Name();
}

}  // namespace
}  // namespace InstallTests
