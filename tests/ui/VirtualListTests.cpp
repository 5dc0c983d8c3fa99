#include "UiFixture.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VirtualList.h"

using Engine::GameObject;
using Engine::Rect;
using Engine::UI::LayoutSystem;
using Engine::UI::RectTransform;
using Engine::UI::ScrollRect;
using Engine::UI::VirtualList;

namespace {

class VirtualLists : public UiTest::UiFixture {
protected:
    // A 600-high scroll view at y 200 whose content is a list of `count` rows of 100 + 10.
    VirtualList* MakeList(int count, float x = 0) {
        auto* view = Box("View" + std::to_string(int(x)), nullptr, x, 200, 400, 600);
        auto* scroll = view->Object().AddComponent<ScrollRect>();
        auto* content = Box("Content", &view->Object(), 0, 0, 0, 0);
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
        scroll->content = content;
        auto* list = content->Object().AddComponent<VirtualList>();
        list->paddingLeft = 20;
        list->paddingRight = 30;
        list->paddingTop = 14;
        list->paddingBottom = 16;
        list->spacing = 10;
        list->rowHeight = 100;
        list->scrollRect = scroll;
        list->makeRow = [this, list](int row) {
            ++made;
            GameObject* o = scene.CreateObject("Row" + std::to_string(row), &list->Object());
            auto* rt = o->AddComponent<RectTransform>();
            rt->pivot = {0.5f, 1};
            return o;
        };
        list->releaseRow = [this](int, GameObject&) { ++released; };
        list->SetCount(count);
        return list;
    }
    void Layout() { LayoutSystem::Rebuild(scene); }
    int made = 0, released = 0;
};

TEST_F(VirtualLists, OnlyRowsInViewExistAndScrollingSwapsThem) {
    VirtualList* list = MakeList(10000);
    Start();
    Layout();
    // 600 of view, rows every 110 from 14: rows 0..5 show, plus one beyond the end.
    EXPECT_EQ(list->LiveRows(), 7);
    EXPECT_NE(list->RowObject(6), nullptr);
    EXPECT_EQ(list->RowObject(7), nullptr);
    auto* content = list->GetComponent<RectTransform>();
    EXPECT_FLOAT_EQ(content->WorldRect().height, 14 + 16 + 10000 * 100 + 9999 * 10);

    list->scrollRect->SetVerticalNormalizedPosition(0);  // the end
    Layout();
    EXPECT_EQ(list->RowObject(0), nullptr);
    ASSERT_NE(list->RowObject(9999), nullptr);
    EXPECT_LE(list->LiveRows(), 8);
    Rect last = list->RowObject(9999)->GetComponent<RectTransform>()->WorldRect();
    EXPECT_FLOAT_EQ(last.y, 200 + 16);  // bottom padding above the view's bottom
    Frames(1);                          // destroyed rows are freed at the end of the frame
    EXPECT_EQ(made - released, list->LiveRows());
    EXPECT_LT(scene.ObjectCount(), 30u);

    list->SetCount(3);  // fewer rows than the view holds: all of them, and the content shrinks
    Layout();
    EXPECT_EQ(list->LiveRows(), 3);
    EXPECT_FLOAT_EQ(content->WorldRect().height, 14 + 16 + 3 * 100 + 2 * 10);
}

// Rows sit exactly where a VerticalLayoutGroup that sizes its children would put them.
TEST_F(VirtualLists, RowsArePlacedAsAVerticalLayoutGroupPlacesThem) {
    VirtualList* list = MakeList(4);
    auto* view = Box("Grouped", nullptr, 0, 200, 400, 600);
    auto* content = Box("Content", &view->Object(), 0, 0, 0, 0);
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    auto* group = content->Object().AddComponent<Engine::UI::VerticalLayoutGroup>();
    group->paddingLeft = 20;
    group->paddingRight = 30;
    group->paddingTop = 14;
    group->paddingBottom = 16;
    group->spacing = 10;
    group->childForceExpandHeight = false;
    content->Object().AddComponent<Engine::UI::ContentSizeFitter>()->verticalFit =
        Engine::UI::ContentSizeFitter::PreferredSize;
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 4; ++i) {
        rows.push_back(Box("R" + std::to_string(i), &content->Object(), 0, 0, 0, 0));
        rows.back()->Object().AddComponent<Engine::UI::LayoutElement>()->preferredHeight = 100;
    }
    Start();
    Layout();
    EXPECT_EQ(list->GetComponent<RectTransform>()->WorldRect(), content->WorldRect());
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(list->RowObject(i), nullptr);
        EXPECT_EQ(list->RowObject(i)->GetComponent<RectTransform>()->WorldRect(),
                  rows[i]->WorldRect())
            << "row " << i;
    }
}

}  // namespace
