// Keyboard focus: reading order over the widgets of the page in front, wrap-around, lists
// scrolled to the focused entry, and Enter acting as a tap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Blocker.h"
#include "engine/ui/Button.h"
#include "engine/ui/Focus.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"

namespace {

using Engine::UI::Button;
using Engine::UI::FocusNavigator;

class Focus : public UiTest::UiFixture {
protected:
    Button* MakeButton(const std::string& name, Engine::GameObject* parent, float x, float y,
                       float w = 200, float h = 100) {
        auto* b = Panel(name, parent, x, y, w, h)->Object().AddComponent<Button>();
        b->onClick.AddListener([this, name] { clicked.push_back(name); });
        return b;
    }
    std::vector<std::string> Order() {
        std::vector<std::string> names;
        for (Engine::GameObject* o : FocusNavigator::Current().Candidates())
            names.push_back(o->Name());
        return names;
    }
    std::string Next(int step = 1) {
        FocusNavigator::Current().Move(step);
        Engine::GameObject* o = FocusNavigator::Current().Focused();
        return o ? o->Name() : "";
    }
    std::vector<std::string> clicked;
};

TEST_F(Focus, MovesInReadingOrderAndWraps) {
    // Two rows (the second slightly out of line), a lone button below, a disabled one, a
    // hidden one, and a plain picture that takes no taps.
    MakeButton("RowTwoRight", nullptr, 600, 1400);
    MakeButton("Bottom", nullptr, 100, 200);
    MakeButton("RowOneRight", nullptr, 600, 1700);
    MakeButton("RowOneLeft", nullptr, 100, 1700);
    MakeButton("RowTwoLeft", nullptr, 100, 1390);
    MakeButton("Disabled", nullptr, 100, 900)->SetInteractable(false);
    MakeButton("Hidden", nullptr, 600, 900)->Object().SetActive(false);
    Panel("Picture", nullptr, 400, 600, 200, 200);
    Start();
    EXPECT_EQ(Order(), (std::vector<std::string>{"RowOneLeft", "RowOneRight", "RowTwoLeft",
                                                 "RowTwoRight", "Bottom"}));
    EXPECT_EQ(Next(), "RowOneLeft");  // nothing focused: Tab starts at the first
    EXPECT_EQ(Next(), "RowOneRight");
    EXPECT_EQ(Next(-1), "RowOneLeft");
    EXPECT_EQ(Next(-1), "Bottom");  // Shift+Tab wraps to the last
    EXPECT_EQ(Next(), "RowOneLeft");
    FocusNavigator::Current().Clear();
    EXPECT_EQ(Next(-1), "Bottom");  // nothing focused: Shift+Tab starts at the last
}

TEST_F(Focus, OnlyThePageInFrontTakesFocus) {
    MakeButton("Under", nullptr, 100, 1700);
    auto* popup = Box("Popup", nullptr, 0, 0, 1080, 1920);
    popup->Object().AddComponent<Engine::UI::Blocker>();
    MakeButton("Yes", &popup->Object(), 100, 900);
    MakeButton("No", &popup->Object(), 600, 900);
    Start();
    EXPECT_EQ(Next(), "Yes");
    EXPECT_EQ(Order(), (std::vector<std::string>{"Yes", "No"}));
    // The popup closes: its focused button is gone, the page beneath takes the keys again.
    popup->Object().SetActive(false);
    Frames(1);
    EXPECT_EQ(FocusNavigator::Current().Focused(), nullptr);
    EXPECT_EQ(Next(), "Under");
}

TEST_F(Focus, ListEntriesOutOfViewAreReachedAndScrolledIn) {
    auto* view = Panel("List", nullptr, 0, 0, 1080, 600);
    auto* scroll = view->Object().AddComponent<Engine::UI::ScrollRect>();
    scroll->content = Box("Content", &view->Object(), 0, -1400, 1080, 2000);
    for (int i = 0; i < 10; ++i)  // 200 units apart from the content's top
        MakeButton("Entry" + std::to_string(i), &scroll->content->Object(), 100,
                   2000 - 200 * float(i + 1) + 50);
    MakeButton("Above", nullptr, 100, 1700);
    Start();
    auto order = Order();
    ASSERT_EQ(order.size(), 11u);
    EXPECT_EQ(order.front(), "Above");
    EXPECT_EQ(order.back(), "Entry9");
    EXPECT_EQ(Next(-1), "Entry9");  // far below the view
    Frames(1);
    Engine::Rect shown;
    ASSERT_TRUE(FocusNavigator::Current().FocusRect(shown));
    Engine::Rect entry =
        FocusNavigator::Current().Focused()->GetComponent<Engine::UI::RectTransform>()->WorldRect();
    EXPECT_GE(entry.y, 0);  // scrolled into the 0..600 view
    EXPECT_LE(entry.YMax(), 600);
    EXPECT_LT(scroll->VerticalNormalizedPosition(), 0.1f);  // near the end of the list
}

TEST_F(Focus, EnterTapsTheFocusedWidget) {
    MakeButton("Ok", nullptr, 100, 1700);
    auto* t =
        Panel("Switch", nullptr, 100, 1000, 200, 100)->Object().AddComponent<Engine::UI::Toggle>();
    Start();
    EXPECT_FALSE(FocusNavigator::Current().Activate());  // nothing focused
    FocusNavigator::Current().QueueMove(1);
    FocusNavigator::Current().QueueActivate();
    Frames(1);
    EXPECT_EQ(clicked, (std::vector<std::string>{"Ok"}));
    bool was = t->IsOn();
    Next();
    EXPECT_TRUE(FocusNavigator::Current().Activate());
    EXPECT_NE(t->IsOn(), was);
}

}  // namespace
