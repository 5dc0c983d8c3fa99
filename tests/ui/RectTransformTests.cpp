#include "UiFixture.h"

using Engine::Rect;
using Engine::Vec2;
using Engine::Vec3;
using Engine::UI::Axis;
using Engine::UI::Canvas;
using Engine::UI::RectTransform;
using Engine::UI::ScreenInfo;

namespace {

struct LayoutCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected;  // world rect inside a parent at (100, 200) sized 400 x 600
};

class RectTransformMath : public UiTest::UiFixture,
                          public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RectTransformMath, WorldRectFollowsAnchorsPivotAndSize) {
    const LayoutCase& c = GetParam();
    auto* parent = Box("Parent", nullptr, 100, 200, 400, 600);
    auto* child = Box("Child", &parent->Object(), 0, 0, 0, 0);
    child->anchorMin = c.anchorMin;
    child->anchorMax = c.anchorMax;
    child->pivot = c.pivot;
    child->anchoredPosition = c.anchoredPosition;
    child->sizeDelta = c.sizeDelta;
    EXPECT_EQ(child->WorldRect(), c.expected);

    Vec3 corners[4];
    child->GetWorldCorners(corners);
    Rect r = c.expected;
    EXPECT_EQ(corners[0].x, r.XMin());
    EXPECT_EQ(corners[0].y, r.YMin());  // bottom-left
    EXPECT_EQ(corners[1].x, r.XMin());
    EXPECT_EQ(corners[1].y, r.YMax());  // top-left
    EXPECT_EQ(corners[2].x, r.XMax());
    EXPECT_EQ(corners[2].y, r.YMax());  // top-right
    EXPECT_EQ(corners[3].x, r.XMax());
    EXPECT_EQ(corners[3].y, r.YMin());  // bottom-right
    Rect local = child->GetRect();
    EXPECT_FLOAT_EQ(local.x, -c.pivot.x * r.width);
    EXPECT_FLOAT_EQ(local.y, -c.pivot.y * r.height);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RectTransformMath,
    ::testing::Values(
        LayoutCase{"CentredFixedSize",
                   {.5f, .5f},
                   {.5f, .5f},
                   {.5f, .5f},
                   {0, 0},
                   {100, 50},
                   {250, 475, 100, 50}},
        LayoutCase{"Stretched", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {100, 200, 400, 600}},
        LayoutCase{"StretchedWithInsets",
                   {0, 0},
                   {1, 1},
                   {.5f, .5f},
                   {0, 0},
                   {-20, -40},
                   {110, 220, 380, 560}},
        LayoutCase{
            "TopLeftPivotTopLeft", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 30}, {110, 760, 50, 30}},
        LayoutCase{"BottomRightPivotOffset",
                   {1, 0},
                   {1, 0},
                   {1, 0},
                   {-5, 5},
                   {60, 20},
                   {435, 205, 60, 20}},
        LayoutCase{
            "TopStretchedBar", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 100}, {100, 700, 400, 100}},
        LayoutCase{"HalfWidthAnchors",
                   {.25f, 0},
                   {.75f, 1},
                   {.5f, .5f},
                   {10, 0},
                   {0, 0},
                   {210, 200, 200, 600}}),
    [](const auto& info) { return std::string(info.param.name); });

class RectTransforms : public UiTest::UiFixture {};

TEST_F(RectTransforms, SetSizeWithCurrentAnchorsKeepsAnchorsOnBothKindsOfAxes) {
    auto* parent = Box("Parent", nullptr, 0, 0, 400, 600);
    auto* child = Box("Child", &parent->Object(), 0, 0, 10, 10);
    child->anchorMin = {0, 0.25f};
    child->anchorMax = {0, 0.75f};  // fixed width, stretched height
    child->SetSizeWithCurrentAnchors(Axis::Horizontal, 123);
    child->SetSizeWithCurrentAnchors(Axis::Vertical, 500);
    EXPECT_FLOAT_EQ(child->WorldRect().width, 123);
    EXPECT_FLOAT_EQ(child->WorldRect().height, 500);
    EXPECT_FLOAT_EQ(child->sizeDelta.y, 200);  // 500 - 600 x 0.5
    EXPECT_EQ(child->anchorMin, Vec2(0, 0.25f));
}

TEST_F(RectTransforms, ParentRectSkipsNothingAndObjectsWithoutRectPassThrough) {
    auto* parent = Box("Parent", nullptr, 100, 100, 200, 200);
    auto* plain = scene.CreateObject("Plain", &parent->Object());
    auto* child = Box("Child", plain, 10, 10, 20, 20);
    EXPECT_EQ(child->ParentRect(), nullptr);  // the direct parent has no rect transform
    EXPECT_EQ(child->WorldRect(), Rect(110, 110, 20, 20));
    EXPECT_EQ(parent->ParentRect(), canvas->GetComponent<RectTransform>());
}

TEST_F(RectTransforms, CanvasScalesToFitTheScreenAndConvertsPointsBothWays) {
    ScreenInfo::Set(540, 960);
    EXPECT_FLOAT_EQ(Canvas::Scale(), 0.5f);
    EXPECT_EQ(Canvas::Size(), Vec2(1080, 1920));
    // Screen y goes down from the top, canvas y up from the bottom.
    EXPECT_EQ(Canvas::ScreenToCanvas({0, 0}), Vec2(0, 1920));
    EXPECT_EQ(Canvas::ScreenToCanvas({270, 960}), Vec2(540, 0));
    EXPECT_EQ(Canvas::CanvasToScreen({540, 0}), Vec2(270, 960));
    Rect screen = Canvas::CanvasToScreenRect({0, 1820, 1080, 100});
    EXPECT_EQ(screen, Rect(0, 0, 540, 50));

    // A wider screen keeps the reference height and widens the canvas.
    ScreenInfo::Set(1200, 1920);
    EXPECT_FLOAT_EQ(Canvas::Scale(), 1.f);
    EXPECT_EQ(Canvas::Size(), Vec2(1200, 1920));
    EXPECT_EQ(canvas->GetComponent<RectTransform>()->WorldRect(), Rect(0, 0, 1200, 1920));
}

// World rects are cached: every way a rect can change must reach the rects below it.
TEST_F(RectTransforms, CachedWorldRectsFollowEveryChange) {
    auto* parent = Box("Parent", nullptr, 100, 200, 400, 600);
    auto* child = Box("Child", &parent->Object(), 10, 20, 30, 40);
    auto* grandchild = Box("Grandchild", &child->Object(), 1, 2, 3, 4);
    EXPECT_EQ(grandchild->WorldRect(), (Rect{111, 222, 3, 4}));

    parent->SetAnchoredPosition({0, 0});  // a setter above
    EXPECT_EQ(grandchild->WorldRect(), (Rect{11, 22, 3, 4}));
    child->anchoredPosition = {50, 60};  // a direct write on the asked rect's parent, asked first
    EXPECT_EQ(child->WorldRect(), (Rect{50, 60, 30, 40}));
    EXPECT_EQ(grandchild->WorldRect(), (Rect{51, 62, 3, 4}));
    grandchild->sizeDelta = {7, 8};  // a direct write on the asked rect itself
    EXPECT_EQ(grandchild->WorldRect(), (Rect{51, 62, 7, 8}));

    auto* other = Box("Other", nullptr, 500, 500, 100, 100);
    child->Object().SetParent(&other->Object());  // a move in the tree
    EXPECT_EQ(grandchild->WorldRect(), (Rect{551, 562, 7, 8}));

    auto* stretched = Box("Stretched", nullptr, 0, 0, 0, 0);
    stretched->anchorMin = {0, 0};
    stretched->anchorMax = {1, 1};
    Vec2 before = Canvas::Size();
    EXPECT_EQ(stretched->WorldRect(), (Rect{0, 0, before.x, before.y}));
    ScreenInfo::Set(540, 1200);  // the canvas changes shape
    Vec2 after = Canvas::Size();
    ASSERT_NE(before, after);
    EXPECT_EQ(stretched->WorldRect(), (Rect{0, 0, after.x, after.y}));
}

}  // namespace
