// The settings screen, from the main menu's gear: text size and reduced motion take effect at
// once, are kept, and are back after a restart; the privacy choices and About open from it.
#include "AppFixture.h"
#include "engine/GameObject.h"
#include "engine/ProcessStatics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Motion.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "main/TargetFinder.h"
#include "platform/IPreferences.h"

namespace InstallTests {
namespace {

// Drives the settings screen through the running app: widgets are looked up by screen and field
// name, pressed or toggled directly, and given frames or time to react before anything is checked.
// The tests start at the main menu and use Escape to go back a screen, so each step relies on the
// earlier one having left the right screen in front. Effects are read from the process-wide text
// size factor and motion flag, and once from the laid-out height of a help paragraph.
class SettingsScreen : public AppFixture {
protected:
    Engine::GameObject* Field(const std::string& screen, const std::string& field) {
        Engine::GameObject* o = Object(screen);
        if (!o) return nullptr;
        // The first target with a matching field name wins; an unknown screen or field gives null.
        for (const auto& t : Vantor::Host::FieldTargetsOf(*o))
            if (t.field == field) return t.object;
        return nullptr;
    }
    // Null means either that the field was not found or that its object has no component of type
    // T.
    template <class T>
    T* Widget(const std::string& screen, const std::string& field) {
        Engine::GameObject* o = Field(screen, field);
        return o ? o->GetComponent<T>() : nullptr;
    }
    void OpenSettings() {
        Widget<Engine::UI::Button>("MainMenu", "gearButton")->Press();
        Wait(0.5);
        ASSERT_TRUE(Visible("SettingsScreen"));
    }
    // Flips the current state instead of setting a given one, so the result depends on what the
    // toggle held before.
    void Tap(const std::string& screen, const std::string& field) {
        auto* toggle = Widget<Engine::UI::Toggle>(screen, field);
        ASSERT_NE(toggle, nullptr) << field;
        toggle->SetIsOn(!toggle->IsOn());
        Frames(2);
    }
    // Needs the main menu in front and returns to it with Escape. The height is read while the
    // help screen is still open; a missing paragraph gives 0, which the caller's check for a
    // height above 0 catches.
    float HelpTextHeight() {
        Widget<Engine::UI::Button>("MainMenu", "instructionsButton")->Press();
        Wait(0.5);
        Engine::GameObject* p1 = Object("HelpScreen")->Find("Scroll/Viewport/Content/P1");
        float h = p1 ? p1->GetComponent<Engine::UI::RectTransform>()->WorldRect().height : 0;
        Runtime().GetInput().QueueKeyDown(Engine::Key::Escape);
        Wait(0.5);
        return h;
    }
};

TEST_F(SettingsScreen, TextSizeAndReducedMotionApplyAtOnceAndStay) {
    Launch();
    FinishLoading();
    Wait(1);
    float standard = HelpTextHeight();
    ASSERT_GT(standard, 0);
    OpenSettings();
    EXPECT_TRUE(Widget<Engine::UI::Toggle>("SettingsScreen", "textSize0")->IsOn());
    Tap("SettingsScreen", "textSize2");
    EXPECT_FALSE(Widget<Engine::UI::Toggle>("SettingsScreen", "textSize0")->IsOn());  // one of three
    EXPECT_FLOAT_EQ(Engine::UI::Text::SizeFactor(), 1.35f);
    Tap("SettingsScreen", "reducedMotionToggle");
    EXPECT_TRUE(Engine::UI::Motion::Reduced());
    // Back to the main menu, where HelpTextHeight finds its button.
    Runtime().GetInput().QueueKeyDown(Engine::Key::Escape);
    Wait(0.5);
    // The layout follows: the help text is taller at the largest size.
    EXPECT_GT(HelpTextHeight(), standard * 1.2f);

    // A new start reads them back.
    host.reset();
    // Statics outlive the host within one process. Back at factor 1, the 1.35 seen after the next
    // launch can only come from what was stored.
    Engine::ProcessStatics::ResetAll();
    EXPECT_FLOAT_EQ(Engine::UI::Text::SizeFactor(), 1.f);
    Launch();
    FinishLoading();
    EXPECT_FLOAT_EQ(Engine::UI::Text::SizeFactor(), 1.35f);
    EXPECT_TRUE(Engine::UI::Motion::Reduced());
    OpenSettings();
    EXPECT_TRUE(Widget<Engine::UI::Toggle>("SettingsScreen", "textSize2")->IsOn());
    EXPECT_TRUE(Widget<Engine::UI::Toggle>("SettingsScreen", "reducedMotionToggle")->IsOn());
}

TEST_F(SettingsScreen, APreferenceOutOfRangeReadsAsTheNearestStep) {
    // 7 lies beyond the last step, textSize2, so that step's 1.35 is expected.
    beforeStart = [this] { Services().preferences->SetFloat("textSize", 7); };
    Launch();
    FinishLoading();
    EXPECT_FLOAT_EQ(Engine::UI::Text::SizeFactor(), 1.35f);
}

TEST_F(SettingsScreen, PrivacyChoicesAndAboutOpenFromIt) {
    Launch();
    FinishLoading();
    Wait(1);
    OpenSettings();
    Widget<Engine::UI::Button>("SettingsScreen", "privacyChoicesButton")->Press();
    Wait(0.5);
    EXPECT_TRUE(Visible("ConsentScreen"));
    Runtime().GetInput().QueueKeyDown(Engine::Key::Escape);
    Wait(0.5);
    ASSERT_TRUE(Visible("SettingsScreen"));
    Object("SettingsScreen")->Find("Card/Links/AboutButton")->GetComponent<Engine::UI::Button>()->Press();
    Wait(0.5);
    ASSERT_TRUE(Visible("AboutScreen"));
    auto* version = Widget<Engine::UI::Text>("AboutScreen", "versionText");
    ASSERT_NE(version, nullptr);
    // Looks for the version as a substring, so the label may hold other words around it.
    EXPECT_NE(version->GetText().find(VANTOR_VERSION), std::string::npos) << version->GetText();
}

}  // namespace
}  // namespace InstallTests
