// Every tappable widget of the main screens lies inside the safe area, on several screen sizes
// and insets, so no button ends up under a notch, a rounded corner or the system bar; and no
// text runs into another text or into a widget it does not belong to when the room gets short.
#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/navigation/BaseScreenController.h"
#include "ui/navigation/UIPage.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/screens/mod_description/AppDescriptionScreenController.h"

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

    // What the screen shows, in drawing order: texts by the lines they lay out, pictures by
    // their drawn rect, both clipped by the scroll views they are in (canvas units).
    struct Drawn {
        Engine::GameObject* object;
        Engine::Rect rect;
        bool text;
        float alpha;
    };
    static void Collect(Engine::GameObject& o, Engine::Rect clip, std::vector<Drawn>& out) {
        if (!o.ActiveInHierarchy()) return;
        auto* image = o.GetComponent<Engine::UI::Image>();
        if (image && image->IsActiveAndEnabled() && image->color.a > 0.02f)
            out.push_back({&o, image->DrawRect().Intersect(clip), false, image->color.a});
        auto* label = o.GetComponent<Engine::UI::Text>();
        if (label && label->IsActiveAndEnabled() && label->color.a > 0.02f) {
            const auto& runs = label->Layout().runs;
            if (!runs.empty()) {
                float x0 = runs[0].rect.XMin(), y0 = runs[0].rect.YMin();
                float x1 = runs[0].rect.XMax(), y1 = runs[0].rect.YMax();
                for (const auto& run : runs) {
                    x0 = std::min(x0, run.rect.XMin());
                    y0 = std::min(y0, run.rect.YMin());
                    x1 = std::max(x1, run.rect.XMax());
                    y1 = std::max(y1, run.rect.YMax());
                }
                out.push_back({&o, Engine::Rect{x0, y0, x1 - x0, y1 - y0}.Intersect(clip), true,
                               label->color.a});
            }
        }
        Engine::Rect inner;
        if (Engine::UI::LayoutSystem::ClipRectOf(o, inner)) clip = clip.Intersect(inner);
        for (Engine::GameObject* child : o.Children()) Collect(*child, clip, out);
    }

    static bool Empty(const Engine::Rect& r) { return r.width <= 0 || r.height <= 0; }
    static bool Inside(const Engine::Rect& in, const Engine::Rect& out) {
        constexpr float slack = 1;
        return in.XMin() >= out.XMin() - slack && in.YMin() >= out.YMin() - slack &&
               in.XMax() <= out.XMax() + slack && in.YMax() <= out.YMax() + slack;
    }
    static bool Overlap(const Engine::Rect& a, const Engine::Rect& b) {
        Engine::Rect r = a.Intersect(b);
        return r.width > 1 && r.height > 1;  // edges that touch do not count
    }
    static bool Within(const Engine::GameObject* o, const Engine::GameObject* ancestor) {
        for (; o; o = o->Parent())
            if (o == ancestor) return true;
        return false;
    }
    static std::string Describe(const Drawn& d) {
        std::ostringstream s;
        s << d.object->Path() << " (" << d.rect.x << "," << d.rect.y << " " << d.rect.width << "x"
          << d.rect.height << ")";
        return s.str();
    }

    // Only what lies in front of the last picture covering the whole safe area counts: what is
    // under a screen's background or a popup's dim is not what the user reads. That picture
    // reaches the screen's edges, so nothing beneath shows (or stays undimmed) past the safe
    // area. A text may sit on a picture drawn before it that holds it whole (its card, a
    // button, the background); any other overlap with a text is a fault.
    void ExpectFrontClear(const std::string& screen) {
        host->UpdateLayout();
        Engine::Rect safe =
            Object("SafeArea")->GetComponent<Engine::UI::RectTransform>()->WorldRect();
        Engine::Vec2 size = Engine::UI::Canvas::Size();
        std::vector<Drawn> drawn;
        Collect(*Object("Canvas"), {0, 0, size.x, size.y}, drawn);
        size_t front = 0;
        for (size_t i = 0; i < drawn.size(); ++i)
            if (!drawn[i].text && drawn[i].alpha >= 0.5f && Inside(safe, drawn[i].rect)) front = i;
        EXPECT_TRUE(Inside({0, 0, size.x, size.y}, drawn[front].rect))
            << screen << ": the backdrop " << Describe(drawn[front])
            << " does not reach the screen's edges";
        int texts = 0;
        for (size_t i = front; i < drawn.size(); ++i) {
            const Drawn& t = drawn[i];
            if (!t.text || Empty(t.rect)) continue;
            ++texts;
            for (size_t j = front; j < drawn.size(); ++j) {
                const Drawn& w = drawn[j];
                if (j == i || Empty(w.rect) || !Overlap(t.rect, w.rect)) continue;
                if (w.text) {
                    if (j > i)
                        ADD_FAILURE() << screen << ": text " << Describe(t) << " runs into text "
                                      << Describe(w);
                    continue;
                }
                if (Within(t.object, w.object) || (j < i && Inside(t.rect, w.rect))) continue;
                ADD_FAILURE() << screen << ": text " << Describe(t) << " runs into " << Describe(w);
            }
        }
        EXPECT_GT(texts, 0) << screen << " shows no text";
    }

    void ExpectLaidOut(const std::string& screen) {
        ExpectTappablesInside(screen);
        ExpectFrontClear(screen);
        for (auto* page : Pages())
            if (page->Object().ActiveInHierarchy()) checked.insert(page);
    }

    std::vector<Vantor::UI::UIPage*> Pages() {
        return Object("SafeArea")->GetComponentsInChildren<Vantor::UI::UIPage>(true);
    }
    std::set<Vantor::UI::UIPage*> checked;  // pages shown during a check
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
    ExpectLaidOut("main menu");

    struct Step {
        const char* screen;
        void (*show)(Vantor::WindowsManager&);
    };
    const Step steps[] = {
        {"mod list", [](Vantor::WindowsManager& w) { w.ShowModsScreen(); }},
        {"mod description", [](Vantor::WindowsManager& w) { w.ShowAppDescriptionScreen(0); }},
        {"remove confirm",
         [](Vantor::WindowsManager& w) {
             w.LastAppDescrScreen()->Object().Find("RemoveConfirm")->SetActive(true);
         }},
        {"install screen", [](Vantor::WindowsManager& w) { w.ShowInstallModScreen(0); }},
        {"install result", [](Vantor::WindowsManager& w) { w.ShowInstallModResultScreen(); }},
        {"help", [](Vantor::WindowsManager& w) { w.ShowInstructionScreen(); }},
        {"settings", [](Vantor::WindowsManager& w) { w.ShowSettingsPopup(); }},
        {"privacy", [](Vantor::WindowsManager& w) { w.ShowPolicyScreen(); }},
        {"versions", [](Vantor::WindowsManager& w) { w.ShowVersionsPopup(0); }},
        {"watch ad", [](Vantor::WindowsManager& w) { w.ShowWatchAdPopup(); }},
        {"message", [](Vantor::WindowsManager& w) { w.ShowUniversalMessage("file_saved"); }},
        {"saving",
         [](Vantor::WindowsManager& w) {
             w.HideUniversalMessage();
             w.ShowSavingPopup();
         }},
        {"consent", [](Vantor::WindowsManager& w) { w.ShowConsentPage(); }},
    };
    for (const Step& step : steps) {
        step.show(*Windows());
        Wait(6);  // past the install screen's wait page and any opening motion
        ExpectLaidOut(step.screen);
    }
    // Then every other page of the scene, shown as it shows itself: a new screen is checked
    // without a line here.
    for (auto* page : Pages()) {
        if (checked.count(page)) continue;
        if (auto* screen = page->GetComponent<Vantor::UI::BaseScreenController>())
            screen->ShowThis(false);
        else
            page->ShowThis(false);
        Wait(6);
        ExpectLaidOut(page->Object().Name());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, SafeAreaLayoutTest,
    ::testing::Values(LayoutCase{"Full1080x1920", 1.0f, {}}, LayoutCase{"Full540x960", 0.5f, {}},
                      // 540x960 with a notch above
                      LayoutCase{"Inset540x960", 0.5f, {0, 0, 540, 900}},
                      // 720x1280 with a notch above and a gesture bar below
                      LayoutCase{"Inset720x1280", 2.0f / 3, {0, 60, 720, 1130}},
                      // 1080x1920 with insets on all four sides
                      LayoutCase{"Inset1080x1920", 1.0f, {40, 120, 1000, 1640}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace InstallTests
