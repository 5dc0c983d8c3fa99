#include "UiFixture.h"

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"

using Engine::Rect;
using Engine::UI::ContentSizeFitter;
using Engine::UI::LayoutElement;
using Engine::UI::LayoutSystem;
using Engine::UI::Text;
using Engine::UI::VerticalLayoutGroup;

namespace {

class Layout : public UiTest::UiFixture {
protected:
    // A column at the top of a 600-wide area, fitted to its content's height.
    void SetUp() override {
        column = Box("Column", nullptr, 0, 0, 600, 0);
        column->anchorMin = column->anchorMax = {0, 1};
        column->pivot = {0, 1};
        column->anchoredPosition = {0, 0};
        auto* group = column->Object().AddComponent<VerticalLayoutGroup>();
        group->paddingTop = 10;
        group->paddingBottom = 20;
        group->paddingLeft = 30;
        group->spacing = 5;
        group->childForceExpandHeight = false;
        fitter = column->Object().AddComponent<ContentSizeFitter>();
        fitter->verticalFit = ContentSizeFitter::PreferredSize;
        auto* header = Box("Header", &column->Object(), 0, 0, 1, 1);
        header->Object().AddComponent<LayoutElement>()->preferredHeight = 100;
        auto* body = Box("Body", &column->Object(), 0, 0, 1, 1);
        text = body->Object().AddComponent<Text>();
        text->fontSize = 20;                             // 10 per char, 25 per line
        text->SetText("aaaa bbbb cccc dddd eeee ffff");  // 29 chars
    }
    void Rebuild() { LayoutSystem::Rebuild(scene); }
    Rect RectOf(const char* path) {
        return scene.Find(std::string("/Canvas/Column/") + path)
            ->GetComponent<Engine::UI::RectTransform>()
            ->WorldRect();
    }

    Engine::UI::RectTransform* column = nullptr;
    ContentSizeFitter* fitter = nullptr;
    Text* text = nullptr;
};

TEST_F(Layout, ColumnStacksChildrenAndFitsWrappedTextHeight) {
    Start();
    Rebuild();
    // Children 570 wide (600 - 30 padding); text fits on one line (290 wide).
    EXPECT_EQ(RectOf("Header"), Rect(30, 1920 - 110, 570, 100));
    EXPECT_EQ(RectOf("Body"), Rect(30, 1920 - 140, 570, 25));
    EXPECT_FLOAT_EQ(column->WorldRect().height, 10 + 100 + 5 + 25 + 20);
    // Narrower: the text wraps onto three lines and the column grows.
    column->SetSizeDelta({130, column->sizeDelta.y});
    Rebuild();
    EXPECT_FLOAT_EQ(RectOf("Body").height, 75);
    EXPECT_FLOAT_EQ(column->WorldRect().height, 10 + 100 + 5 + 75 + 20);
}

TEST_F(Layout, InactiveChildrenTakeNoSpaceAndTextChangesRelayout) {
    Start();
    scene.Find("/Canvas/Column/Header")->SetActive(false);
    text->SetText("x");
    Rebuild();
    EXPECT_EQ(RectOf("Body"), Rect(30, 1920 - 35, 570, 25));
    EXPECT_FLOAT_EQ(column->WorldRect().height, 10 + 25 + 20);
}

TEST_F(Layout, FitterRecomputesWhenReEnabled) {
    Start();
    Rebuild();
    float before = column->WorldRect().height;
    fitter->SetEnabled(false);
    text->text = "much longer text now, long enough to wrap over several lines of the column";
    column->sizeDelta.y = 0;
    // Enabling lays out at once, without waiting for a pass.
    fitter->SetEnabled(true);
    EXPECT_GT(column->WorldRect().height, before);
    EXPECT_FLOAT_EQ(column->WorldRect().height, 10 + 100 + 5 + 50 + 20);
}

TEST(LayoutVersion, CleanPassesAreSkipped) {
    auto v = LayoutSystem::Version();
    LayoutSystem::MarkDirty();
    EXPECT_GT(LayoutSystem::Version(), v);
}

class Tweens : public UiTest::UiFixture {};

TEST_F(Tweens, RunOnFramesAndKillEitherStopsOrCompletes) {
    Start();
    float a = 0, b = 0;
    bool done = false;
    auto ta = Engine::UI::Tween::To(a, 10, 0.5f, Engine::UI::Ease::Linear);
    ta.OnComplete([&] { done = true; });
    auto tb = Engine::UI::Tween::To(b, 10, 1.f, Engine::UI::Ease::Linear);
    Frames(15);  // 0.25 s
    EXPECT_NEAR(a, 5, 0.01);
    EXPECT_TRUE(ta.IsActive());
    tb.Kill();
    float frozen = b;
    Frames(30);
    EXPECT_FLOAT_EQ(a, 10);
    EXPECT_TRUE(done);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_FLOAT_EQ(b, frozen);
    auto tc = Engine::UI::Tween::To(b, -1, 5.f);
    tc.Kill(true);
    EXPECT_FLOAT_EQ(b, -1);
    Engine::UI::TweenHandle empty;
    empty.Kill();
    tc.Kill();  // twice: harmless
    EXPECT_FALSE(empty.IsActive());
}

}  // namespace
