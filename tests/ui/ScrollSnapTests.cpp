#include "UiFixture.h"

#include "engine/ComponentRegistry.h"
#include "engine/ui/RegisterUi.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/Text.h"

using Engine::UI::ScrollSnap;

namespace {

class ScrollSnapList : public UiTest::UiFixture {
protected:
    void SetUp() override {
        Engine::UI::RegisterUiComponents();  // AddPanel copies through the registry
        auto* view = Box("Snap", nullptr, 0, 0, 500, 300);
        snap = view->Object().AddComponent<ScrollSnap>();
        auto* content = Box("Content", &view->Object(), 0, 0, 0, 0);
        snap->content = content;
        for (int i = 0; i < 3; ++i) {
            auto* p = Panel("P" + std::to_string(i), &content->Object(), 0, 0, 10, 10);
            p->Object().AddComponent<Engine::UI::Text>()->SetText(std::to_string(i));
        }
        snap->onPanelCentered.AddListener([this](int now, int before) {
            centred.push_back({now, before});
        });
        Start();
    }
    float PanelX(int i) {
        return snap->Panel(i)->GetComponent<Engine::UI::RectTransform>()->WorldRect().x;
    }

    ScrollSnap* snap = nullptr;
    std::vector<std::pair<int, int>> centred;
};

TEST_F(ScrollSnapList, PanelsAreViewportWideSideBySide) {
    EXPECT_EQ(snap->PanelCount(), 3);
    EXPECT_FLOAT_EQ(PanelX(0), 0);
    EXPECT_FLOAT_EQ(PanelX(2), 1000);
    EXPECT_FLOAT_EQ(snap->Panel(1)->GetComponent<Engine::UI::RectTransform>()->WorldRect().width,
                    500);
}

TEST_F(ScrollSnapList, JumpToPanelShowsItAtOnceWithoutPassingTheOthers) {
    snap->JumpToPanel(2);
    EXPECT_FALSE(snap->IsMoving());
    EXPECT_FLOAT_EQ(PanelX(2), 0);  // no frame needed: the first picture shows it
    EXPECT_EQ(centred, (std::vector<std::pair<int, int>>{{2, 0}}));
    snap->JumpToPanel(2);  // already there: nothing
    snap->JumpToPanel(9);  // clamped to the last
    EXPECT_EQ(centred.size(), 1u);
}

TEST_F(ScrollSnapList, GoToPanelGlidesAndRaisesOnceAtRest) {
    snap->GoToPanel(2);
    Frames(1);
    EXPECT_TRUE(snap->IsMoving());
    EXPECT_TRUE(centred.empty());
    Frames(20);
    EXPECT_FALSE(snap->IsMoving());
    EXPECT_EQ(snap->CurrentPanel(), 2);
    EXPECT_FLOAT_EQ(PanelX(2), 0);
    EXPECT_EQ(centred, (std::vector<std::pair<int, int>>{{2, 0}}));
    snap->GoToPanel(2);  // already there: nothing
    snap->GoToPanel(9);  // clamped to the last: nothing either
    Frames(20);
    EXPECT_EQ(centred.size(), 1u);
}

TEST_F(ScrollSnapList, SettleAndSwipeRaiseEvenOnTheSamePanel) {
    snap->SettleOnPanel(1);
    EXPECT_EQ(centred, (std::vector<std::pair<int, int>>{{1, 0}}));
    snap->SettleOnPanel(1);
    EXPECT_EQ(centred.back(), (std::pair<int, int>{1, 1}));
    // A swipe to the left by 40% of a panel moves on to the next one.
    Events().QueuePointerDown(Px(400, 150));
    Events().QueuePointerMove(Px(300, 150));
    Events().QueuePointerMove(Px(200, 150));
    Events().QueuePointerUp(Px(200, 150));
    Frames(20);
    EXPECT_EQ(centred.back(), (std::pair<int, int>{2, 1}));
    // A short swipe springs back and still reports the (same) panel.
    Events().QueuePointerDown(Px(200, 150));
    Events().QueuePointerMove(Px(220, 150));
    Events().QueuePointerUp(Px(220, 150));
    Frames(20);
    EXPECT_EQ(centred.back(), (std::pair<int, int>{2, 2}));
    EXPECT_EQ(centred.size(), 4u);
}

TEST_F(ScrollSnapList, AddAndRemoveKeepTheCentredPanel) {
    snap->SettleOnPanel(1);
    centred.clear();
    auto* copy = snap->AddPanel(snap->Panel(2), 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(snap->PanelCount(), 4);
    EXPECT_EQ(copy->GetComponent<Engine::UI::Text>()->GetText(), "2");  // a deep copy
    EXPECT_NE(copy, snap->Panel(3));
    EXPECT_EQ(snap->CurrentPanel(), 2);  // the same panel, now one further right
    EXPECT_EQ(snap->Panel(2)->Name(), "P1");
    snap->RemovePanel(0);
    EXPECT_EQ(snap->PanelCount(), 3);
    EXPECT_EQ(snap->CurrentPanel(), 1);
    EXPECT_EQ(snap->Panel(1)->Name(), "P1");
    EXPECT_FLOAT_EQ(PanelX(1), 0);
    UiTest::LogCapture log;
    snap->RemovePanel(7);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "RemovePanel"), 1);
    EXPECT_TRUE(centred.empty());
}

}  // namespace
