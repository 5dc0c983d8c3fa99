#include "UiFixture.h"

#include "engine/ui/Blocker.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

using Engine::Rect;
using Engine::UI::Blocker;
using Engine::UI::Button;
using Engine::UI::Image;
using Engine::UI::ScrollRect;

namespace {

class HitTest : public UiTest::UiFixture {
protected:
    Button* MakeButton(const std::string& name, Engine::GameObject* parent, float x, float y,
                       float w, float h, int* clicks) {
        auto* rt = Panel(name, parent, x, y, w, h);
        auto* b = rt->Object().AddComponent<Button>();
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    Engine::GameObject* HitAt(float x, float y) { return Events().HitTest(Px(x, y)); }
};

TEST_F(HitTest, LaterSiblingsAndChildrenAreOnTop) {
    auto* a = Panel("A", nullptr, 0, 0, 200, 200);
    auto* b = Panel("B", nullptr, 100, 100, 200, 200);
    auto* child = Panel("AChild", &a->Object(), 150, 150, 40, 40);  // inside A, under B
    Start();
    EXPECT_EQ(HitAt(50, 50), &a->Object());
    EXPECT_EQ(HitAt(150, 150), &b->Object());  // overlap: B drawn later
    EXPECT_EQ(HitAt(250, 250), &b->Object());
    EXPECT_EQ(HitAt(500, 500), nullptr);
    b->Object().SetAsLastSibling();
    a->Object().SetAsLastSibling();  // order changes are not layout changes: refresh
    Events().Refresh();
    EXPECT_EQ(HitAt(170, 170), &child->Object());
    EXPECT_EQ(HitAt(120, 120), &a->Object());
}

TEST_F(HitTest, IgnoresInactiveDisabledAndNonTargetGraphics) {
    auto* under = Panel("Under", nullptr, 0, 0, 100, 100);
    auto* hidden = Panel("Hidden", nullptr, 0, 0, 100, 100);
    auto* disabled = Panel("Disabled", nullptr, 0, 0, 100, 100);
    auto* label = Box("Label", nullptr, 0, 0, 100, 100);
    label->Object().AddComponent<Engine::UI::Text>()->SetText("labels do not catch taps");
    auto* clear = Panel("NoTarget", nullptr, 0, 0, 100, 100);
    Start();
    hidden->Object().SetActive(false);
    disabled->Object().GetComponent<Image>()->SetEnabled(false);
    clear->Object().GetComponent<Image>()->raycastTarget = false;
    Events().Refresh();
    EXPECT_EQ(HitAt(50, 50), &under->Object());
}

TEST_F(HitTest, ScrollViewportClipsItsContent) {
    auto* view = Panel("Scroll", nullptr, 0, 500, 400, 300);
    auto* scroll = view->Object().AddComponent<ScrollRect>();
    auto* content = Box("Content", &view->Object(), 0, -700, 400, 1000);
    scroll->content = content;
    auto* item = Panel("Item", &content->Object(), 0, 700, 400, 100);  // world y 500..600
    auto* below = Panel("Below", nullptr, 0, 0, 400, 500);             // under the viewport
    Start();
    EXPECT_EQ(HitAt(200, 550), &item->Object());
    // Moved below the viewport (world 200..300): clipped away, the panel beneath gets the hit.
    item->SetAnchoredPosition({0, 400});
    EXPECT_EQ(HitAt(200, 250), &below->Object());
    EXPECT_EQ(Events().VisibleRect(&item->Object()), Rect());
    // Half inside (world 450..550): only the part in the viewport shows.
    item->SetAnchoredPosition({0, 650});
    EXPECT_EQ(Events().VisibleRect(&item->Object()),
              Engine::UI::Canvas::CanvasToScreenRect({0, 500, 400, 50}));
    EXPECT_EQ(HitAt(200, 475), &below->Object());
    EXPECT_EQ(HitAt(200, 525), &item->Object());
}

TEST_F(HitTest, TapsReachTheNearestInteractableButtonAboveTheHit) {
    int clicks = 0, otherClicks = 0;
    auto* button = MakeButton("Button", nullptr, 100, 100, 300, 100, &clicks);
    auto* icon = Panel("Icon", &button->Object(), 10, 10, 50, 50);  // child graphic on top
    MakeButton("Other", nullptr, 600, 100, 100, 100, &otherClicks);
    Start();
    EXPECT_EQ(Events().ClickTargetAt(Px(120, 120)), &button->Object());
    Tap(120, 120);  // on the icon
    Tap(300, 150);
    EXPECT_EQ(clicks, 2);
    button->interactable = false;
    Tap(300, 150);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(Events().TopmostTargetAt(Px(300, 150)), button);  // still the target, just inert
    // Press on one button, release on another: no tap.
    Events().QueuePointerDown(Px(650, 150));
    Events().QueuePointerUp(Px(300, 150));
    Frames(1);
    EXPECT_EQ(otherClicks, 0);
    (void)icon;
}

TEST_F(HitTest, BlockerCoversEverythingDrawnBeneathIt) {
    int clicks = 0, adClicks = 0;
    MakeButton("Button", nullptr, 100, 100, 300, 100, &clicks);
    auto* overlay = scene.CreateObject("AdsOverlay", canvas);
    overlay->AddComponent<Blocker>();
    auto* ad = scene.CreateObject("Ad", canvas);
    auto* adRect = ad->AddComponent<Engine::UI::RectTransform>();
    adRect->anchorMin = {0, 0};
    adRect->anchorMax = {1, 1};
    adRect->sizeDelta = {0, 0};
    MakeButton("Close", ad, 900, 1800, 100, 100, &adClicks);
    Start();
    Tap(200, 150);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(HitAt(200, 150), overlay);
    Tap(950, 1850);  // drawn after the blocker: still reachable
    EXPECT_EQ(adClicks, 1);
    overlay->SetActive(false);
    Tap(200, 150);
    EXPECT_EQ(clicks, 1);
}

TEST_F(HitTest, DragBeyondTheSlopScrollsInsteadOfTapping) {
    int clicks = 0;
    auto* view = Panel("Scroll", nullptr, 0, 0, 400, 400);
    auto* scroll = view->Object().AddComponent<ScrollRect>();
    auto* content = Box("Content", &view->Object(), 0, -600, 400, 1000);
    scroll->content = content;
    MakeButton("Item", &content->Object(), 0, 800, 400, 200, &clicks);  // world 200..400
    Start();
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.f);
    // Small wobble: still a tap.
    Events().QueuePointerDown(Px(200, 300));
    Events().QueuePointerMove(Px(204, 296));
    Events().QueuePointerUp(Px(204, 296));
    Frames(1);
    EXPECT_EQ(clicks, 1);
    // Drag the finger up by 300 units: the content follows, no tap.
    Events().QueuePointerDown(Px(200, 300));
    Events().QueuePointerMove(Px(200, 450));
    Events().QueuePointerMove(Px(200, 600));
    Events().QueuePointerUp(Px(200, 600));
    Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.5f, 1e-4);
    // The wheel scrolls too, clamped at the top.
    Events().QueueWheel(Px(200, 200), 100);
    Frames(30);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.f);
}

TEST_F(HitTest, AHeldButtonLooksPressedUntilReleasedOrDragged) {
    int clicks = 0;
    auto* view = Panel("Scroll", nullptr, 0, 0, 400, 400);
    auto* scroll = view->Object().AddComponent<ScrollRect>();
    scroll->content = Box("Content", &view->Object(), 0, -600, 400, 1000);
    Button* inList = MakeButton("Item", &scroll->content->Object(), 0, 800, 400, 200, &clicks);
    Button* plain = MakeButton("Plain", nullptr, 600, 100, 200, 100, &clicks);
    Button* off = MakeButton("Off", nullptr, 600, 300, 200, 100, &clicks);
    off->SetInteractable(false);
    Start();
    EXPECT_EQ(plain->PressAmount(), 0);
    Events().QueuePointerDown(Px(700, 150));
    Frames(1);
    EXPECT_TRUE(plain->IsPressed());
    Frames(10);  // eases in over a few frames
    EXPECT_EQ(plain->PressAmount(), 1);
    Events().QueuePointerUp(Px(700, 150));
    Frames(1);
    EXPECT_FALSE(plain->IsPressed());
    EXPECT_GT(plain->PressAmount(), 0);  // easing out
    Frames(10);
    EXPECT_EQ(plain->PressAmount(), 0);
    EXPECT_EQ(clicks, 1);
    // A drag in a list lets the button under the finger go.
    Events().QueuePointerDown(Px(200, 300));
    Frames(1);
    EXPECT_TRUE(inList->IsPressed());
    Events().QueuePointerMove(Px(200, 360));
    Frames(1);
    EXPECT_FALSE(inList->IsPressed());
    Events().QueuePointerUp(Px(200, 360));
    Frames(1);
    // A disabled button never looks pressed.
    Events().QueuePointerDown(Px(700, 350));
    Frames(1);
    EXPECT_FALSE(off->IsPressed());
    Events().QueuePointerUp(Px(700, 350));
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

}  // namespace

namespace {

// The mouse resting over a tappable widget shows part of the pressed look; moving off it, or
// out of the window, takes it away; a disabled widget never shows it.
TEST_F(HitTest, AButtonUnderTheMouseLooksHovered) {
    int clicks = 0;
    Button* a = MakeButton("A", nullptr, 0, 0, 200, 100, &clicks);
    Button* off = MakeButton("Off", nullptr, 300, 0, 200, 100, &clicks);
    off->SetInteractable(false);
    Start();
    Events().QueuePointerMove(Px(100, 50));
    Frames(10);
    EXPECT_TRUE(a->IsHovered());
    EXPECT_FLOAT_EQ(a->PressAmount(), Engine::UI::Selectable::kHoverAmount);
    Events().QueuePointerMove(Px(400, 50));
    Frames(10);
    EXPECT_FALSE(a->IsHovered());
    EXPECT_FALSE(off->IsHovered());
    EXPECT_FLOAT_EQ(a->PressAmount(), 0.f);
    Events().QueuePointerMove(Px(100, 50));
    Events().QueuePointerLeave();
    Frames(1);
    EXPECT_FALSE(a->IsHovered());
    EXPECT_EQ(clicks, 0);
}

}  // namespace
