// Every tappable widget of the main screens lies inside the safe area, on several screen sizes
// and insets, so no button ends up under a notch, a rounded corner or the system bar.
#include <string>
#include <vector>

#include "AppFixture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "ui/navigation/WindowsManager.h"

namespace InstallTests {
namespace {

struct LayoutCase {
    const char* name;
    float scale;            // of the 1080x1920 reference screen
    Engine::Rect safeArea;  // screen pixels, y up; zero size = the whole screen
};

class SafeAreaLayoutTest : public AppFixture, public ::testing::WithParamInterface<LayoutCase> {
protected:
    Vantor::WindowsManager* Windows() { return Find<Vantor::WindowsManager>("App"); }

    // The safe area in the runner's screen pixels, y down.
    Engine::Rect SafeRect() const {
        const LayoutCase& c = GetParam();
        float w = 1080 * c.scale, h = 1920 * c.scale;
        if (c.safeArea.width <= 0) return {0, 0, w, h};
        return {c.safeArea.x, h - c.safeArea.y - c.safeArea.height, c.safeArea.width,
                c.safeArea.height};
    }

    void ExpectTappablesInside(const std::string& screen) {
        host->UpdateLayout();
        auto& events = Engine::UI::EventSystem::Current();
        Engine::Rect safe = SafeRect();
        int seen = 0;
        for (auto* s : Object("Canvas")->GetComponentsInChildren<Engine::UI::Selectable>()) {
            if (!s->IsInteractable()) continue;
            Engine::Rect r = events.VisibleRect(&s->Object());
            if (r.width <= 0 || r.height <= 0) continue;
            ++seen;
            constexpr float slack = 0.5f;  // rounding of the fitted rects
            EXPECT_TRUE(r.XMin() >= safe.XMin() - slack && r.YMin() >= safe.YMin() - slack &&
                        r.XMax() <= safe.XMax() + slack && r.YMax() <= safe.YMax() + slack)
                << screen << ": " << s->Object().Path() << " at " << r.x << "," << r.y << " "
                << r.width << "x" << r.height << " leaves the safe area " << safe.x << "," << safe.y
                << " " << safe.width << "x" << safe.height;
        }
        EXPECT_GT(seen, 0) << screen << " shows nothing to tap";
    }
};

TEST_P(SafeAreaLayoutTest, TappableWidgetsStayInsideTheSafeArea) {
    const LayoutCase& c = GetParam();
    options.scale = c.scale;
    options.scaleGiven = true;
    if (c.safeArea.width > 0) options.safeArea = c.safeArea;
    Command("ad admob interstitial load fail no fill");
    Command("ad pelora load fail no fill");
    Launch();
    FinishLoading();
    Wait(1);
    ExpectTappablesInside("main menu");

    struct Step {
        const char* screen;
        void (*show)(Vantor::WindowsManager&);
    };
    const Step steps[] = {
        {"mod list", [](Vantor::WindowsManager& w) { w.ShowModsScreen(); }},
        {"mod description", [](Vantor::WindowsManager& w) { w.ShowAppDescriptionScreen(0); }},
        {"install screen", [](Vantor::WindowsManager& w) { w.ShowInstallModScreen(0); }},
        {"install result", [](Vantor::WindowsManager& w) { w.ShowInstallModResultScreen(); }},
        {"help", [](Vantor::WindowsManager& w) { w.ShowInstructionScreen(); }},
        {"settings", [](Vantor::WindowsManager& w) { w.ShowSettingsPopup(); }},
    };
    for (const Step& step : steps) {
        step.show(*Windows());
        Wait(6);  // past the install screen's wait page and any opening motion
        ExpectTappablesInside(step.screen);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, SafeAreaLayoutTest,
    ::testing::Values(LayoutCase{"Full1080x1920", 1.0f, {}}, LayoutCase{"Full540x960", 0.5f, {}},
                      // 720x1280 with a notch above and a gesture bar below
                      LayoutCase{"Inset720x1280", 2.0f / 3, {0, 60, 720, 1130}},
                      // 1080x1920 with insets on all four sides
                      LayoutCase{"Inset1080x1920", 1.0f, {40, 120, 1000, 1640}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace InstallTests
