#include "UiFixture.h"

#include <filesystem>
#include <fstream>

#include "engine/Container.h"
#include "engine/ui/BoxCollider.h"
#include "engine/ui/SpriteCache.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "platform/IScreen.h"
#include "platform/IUrlOpener.h"
#include "ui/widgets/EventToggleGroup.h"
#include "ui/widgets/ImageAutoFit.h"
#include "ui/widgets/LinkInText.h"
#include "ui/widgets/OverlappableItem.h"
#include "ui/widgets/SafeZoneFitter.h"
#include "ui/widgets/UIOverlaps.h"

using Engine::Rect;
using Engine::Vec2;
using Engine::UI::RectTransform;
using Engine::UI::Toggle;
using Vantor::UI::Utils::UIOverlaps;

namespace {

struct FakeScreen : Platform::IScreen {
    int w = 1000, h = 2000;
    Rect safe{0, 0, 1000, 2000};
    int Width() override { return w; }
    int Height() override { return h; }
    Rect SafeArea() override { return safe; }
};

struct FakeUrls : Platform::IUrlOpener {
    std::vector<std::string> opened;
    bool OpenURL(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
};

// Just the PNG signature and IHDR chunk: all the toolkit reads.
void WritePngHeader(const std::filesystem::path& file, uint32_t w, uint32_t h) {
    unsigned char bytes[33] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                               0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = (w >> (24 - 8 * i)) & 0xff;
        bytes[20 + i] = (h >> (24 - 8 * i)) & 0xff;
    }
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<char*>(bytes), sizeof bytes);
}

class LayoutUtilities : public UiTest::UiFixture {
protected:
    LayoutUtilities() {
        runtime->GetContainer().BindInstance<Platform::IScreen>(&screen);
        runtime->GetContainer().BindInstance<Platform::IUrlOpener>(&urls);
        std::filesystem::create_directories(dir / "sprites");
        Engine::UI::SpriteCache::SetRoot(dir.str());
    }

    FakeScreen screen;
    FakeUrls urls;
    TestSupport::TempDir dir;
};

TEST_F(LayoutUtilities, SafeZoneFitterAnchorsToTheSafeAreaOnce) {
    auto* full = Box("Full", nullptr, 5, 5, 0, 0);
    full->Object().AddComponent<SafeZoneFitter>();
    auto* notched = Box("Notched", nullptr, 0, 0, 0, 0);
    Start();
    EXPECT_EQ(full->anchorMin, Vec2(0, 0));
    EXPECT_EQ(full->anchorMax, Vec2(1, 1));
    EXPECT_EQ(full->anchoredPosition, Vec2(5, 5));  // offsets untouched

    screen.safe = {50, 100, 900, 1700};  // a notch on top, rounded corners
    notched->Object().SetActive(false);
    notched->Object().AddComponent<SafeZoneFitter>();
    notched->Object().SetActive(true);
    EXPECT_EQ(notched->anchorMin, Vec2(0.05f, 0.05f));
    EXPECT_EQ(notched->anchorMax, Vec2(0.95f, 0.9f));
    EXPECT_EQ(full->anchorMax, Vec2(1, 1));  // fitted once: later changes do not reach it
}

struct FitCase {
    const char* name;
    uint32_t spriteW, spriteH;
    float boxW, boxH;
    Vec2 expected;
};

class ImageAutoFitCases : public LayoutUtilities, public ::testing::WithParamInterface<FitCase> {};

TEST_P(ImageAutoFitCases, FitsTheSpriteAspectInsideTheBoxAndSizesTheParent) {
    const FitCase& c = GetParam();
    WritePngHeader(dir / "sprites/pic.png", c.spriteW, c.spriteH);
    auto* holder = Box("Holder", nullptr, 0, 0, 10, 10);
    auto* pic = Box("Pic", &holder->Object(), 0, 0, 10, 10);
    auto* image = pic->Object().AddComponent<Engine::UI::Image>();
    image->SetSprite(Engine::UI::SpriteCache::Get("sprites/pic.png"));
    auto* fit = pic->Object().AddComponent<ImageAutoFit>();
    fit->neededWidth = c.boxW;
    fit->neededHeight = c.boxH;
    Start();  // fits on becoming active
    EXPECT_FLOAT_EQ(pic->WorldRect().width, c.expected.x);
    EXPECT_FLOAT_EQ(pic->WorldRect().height, c.expected.y);
    EXPECT_FLOAT_EQ(holder->WorldRect().width, c.expected.x);
    EXPECT_FLOAT_EQ(holder->WorldRect().height, c.expected.y);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageAutoFitCases,
                         ::testing::Values(FitCase{"Wider", 912, 266, 456, 266, {456, 133}},
                                           FitCase{"Taller", 300, 400, 456, 266, {199.5f, 266}},
                                           FitCase{"SameAspect", 912, 532, 456, 266, {456, 266}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutUtilities, ImageAutoFitWithoutASpriteOrWithFittingOffLeavesSizes) {
    WritePngHeader(dir / "sprites/pic.png", 912, 266);
    auto* a = Box("NoSprite", nullptr, 0, 0, 10, 10);
    a->Object().AddComponent<Engine::UI::Image>();
    a->Object().AddComponent<ImageAutoFit>();
    auto* b = Box("Off", nullptr, 0, 0, 10, 10);
    b->Object().AddComponent<Engine::UI::Image>()->SetSprite(
        Engine::UI::SpriteCache::Get("sprites/pic.png"));
    auto* fit = b->Object().AddComponent<ImageAutoFit>();
    fit->onEnable = false;
    auto* missing = Box("Missing", nullptr, 0, 0, 10, 10);
    missing->Object().AddComponent<Engine::UI::Image>()->SetSprite(
        Engine::UI::SpriteCache::Get("sprites/none.png"));
    missing->Object().AddComponent<ImageAutoFit>();
    Start();
    EXPECT_EQ(a->sizeDelta, Vec2(10, 10));
    EXPECT_EQ(b->sizeDelta, Vec2(10, 10));
    EXPECT_EQ(missing->sizeDelta, Vec2(10, 10));
    fit->SetAutoSize();
    EXPECT_EQ(b->sizeDelta, Vec2(456, 133));
}

TEST_F(LayoutUtilities, LinkTapOpensTheLinkIdUnchangedAndMissesDoNothing) {
    auto* rt = Box("Policy", nullptr, 0, 1000, 600, 100);
    auto* text = rt->Object().AddComponent<Engine::UI::Text>();
    text->fontSize = 20;  // 10 per char, lines 25 high from y 1100 down
    text->SetText("See <link=\"https://example.test/a?b=c&d\">terms</link>.");
    rt->Object().AddComponent<LinkInText>();
    Start();
    Tap(20, 1090);   // "See"
    Tap(300, 1090);  // past the end of the text, same label
    EXPECT_TRUE(urls.opened.empty());
    Tap(60, 1090);  // "terms" spans x 40..90
    EXPECT_EQ(urls.opened, (std::vector<std::string>{"https://example.test/a?b=c&d"}));
}

struct OverlapCase {
    const char* name;
    Rect a, b;
    bool overlaps, aInsideB;
};

class Overlaps : public UiTest::UiFixture, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(Overlaps, StrictAndSymmetric) {
    const OverlapCase& c = GetParam();
    auto* a = Box("A", nullptr, c.a.x, c.a.y, c.a.width, c.a.height);
    auto* b = Box("B", nullptr, c.b.x, c.b.y, c.b.width, c.b.height);
    EXPECT_EQ(UIOverlaps::Overlaps(a, b), c.overlaps);
    EXPECT_EQ(UIOverlaps::Overlaps(b, a), c.overlaps);
    EXPECT_EQ(UIOverlaps::OverlapsFully(a, b), c.aInsideB);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Overlaps,
    ::testing::Values(
        OverlapCase{"Apart", {0, 0, 10, 10}, {20, 0, 10, 10}, false, false},
        OverlapCase{"TouchingEdges", {0, 0, 10, 10}, {10, 0, 10, 10}, false, false},
        OverlapCase{"Partly", {0, 0, 10, 10}, {5, 5, 10, 10}, true, false},
        OverlapCase{"StrictlyInside", {2, 2, 6, 6}, {0, 0, 10, 10}, true, true},
        OverlapCase{"InsideSharingLeftEdge", {0, 2, 6, 6}, {0, 0, 10, 10}, true, false},
        OverlapCase{"InsideSharingTopEdge", {2, 4, 6, 6}, {0, 0, 10, 10}, true, false},
        OverlapCase{"Equal", {0, 0, 10, 10}, {0, 0, 10, 10}, true, false},
        OverlapCase{"Containing", {0, 0, 10, 10}, {2, 2, 6, 6}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutUtilities, OverlappableItemTakesTheCollidersRect) {
    auto* rt = Box("Item", nullptr, 0, 0, 10, 10);
    auto* coll = rt->Object().AddComponent<Engine::Physics::BoxCollider>();
    OverlappableItem item(coll);
    EXPECT_EQ(item.itemTrans, rt);
    EXPECT_EQ(item.itemCollider, coll);
    auto* bare = scene.CreateObject("Bare")->AddComponent<Engine::Physics::BoxCollider>();
    EXPECT_EQ(OverlappableItem(bare).itemTrans, nullptr);
}

class EventToggleGroupTest : public UiTest::UiFixture {
protected:
    void SetUp() override {
        groupObject = scene.CreateObject("Group", canvas);
        group = groupObject->AddComponent<EventToggleGroup>();
        for (int i = 0; i < 3; ++i) {
            auto* t = Panel("T" + std::to_string(i), nullptr, 200.f * i, 0, 100, 100)
                          ->Object()
                          .AddComponent<Toggle>();
            toggles.push_back(t);
        }
        group->GetToggles() = {toggles[0], toggles[1]};
        group->onActiveTogglesChanged.AddListener([this](Toggle* t) { raised.push_back(t); });
    }
    size_t Listeners(int i) { return toggles[i]->onValueChanged.ListenerCount(); }
    Engine::UI::ToggleGroup* Group() {
        return groupObject->GetComponent<Engine::UI::ToggleGroup>();
    }

    Engine::GameObject* groupObject = nullptr;
    EventToggleGroup* group = nullptr;
    std::vector<Toggle*> toggles;
    std::vector<Toggle*> raised;
};

TEST_F(EventToggleGroupTest, RaisesOnceWithTheToggleSwitchedOn) {
    Group()->allowSwitchOff = true;
    Start();
    toggles[0]->SetIsOn(true);
    toggles[1]->SetIsOn(true);   // A off (ignored), B on
    toggles[1]->SetIsOn(false);  // switching off raises nothing
    EXPECT_EQ(raised, (std::vector<Toggle*>{toggles[0], toggles[1]}));
    EXPECT_FALSE(toggles[0]->IsOn());
}

TEST_F(EventToggleGroupTest, KeepsOtherCodesListenersAndAddsItsOwnOnce) {
    int foreign = 0;
    toggles[0]->onValueChanged.AddListener([&](bool) { ++foreign; });
    Start();
    EXPECT_EQ(Listeners(0), 2u);  // the other listener and the group's one
    toggles[0]->SetIsOn(true);
    EXPECT_EQ(foreign, 1);
    EXPECT_EQ(raised, std::vector<Toggle*>{toggles[0]});

    group->AddToggle(toggles[1]);  // already listed: nothing changes
    EXPECT_EQ(group->GetToggles().size(), 2u);
    EXPECT_EQ(Listeners(1), 1u);
    toggles[2]->onValueChanged.AddListener([&](bool) { ++foreign; });
    group->AddToggle(toggles[2]);
    EXPECT_EQ(Listeners(2), 2u);
    EXPECT_EQ(toggles[2]->group, Group());
    groupObject->SetActive(false);  // the group lets go of its own listeners only
    EXPECT_EQ(Listeners(0), 1u);
    EXPECT_EQ(Listeners(2), 1u);
    toggles[2]->SetIsOn(true);
    EXPECT_EQ(foreign, 2);
}

TEST_F(EventToggleGroupTest, InactiveGroupReleasesItsToggles) {
    Group()->allowSwitchOff = true;
    Start();
    groupObject->SetActive(false);
    for (int i : {0, 1}) {
        EXPECT_EQ(toggles[i]->group, nullptr);
        EXPECT_EQ(Listeners(i), 0u);
    }
    toggles[0]->SetIsOn(true);
    toggles[1]->SetIsOn(true);  // no group: both stay on
    EXPECT_TRUE(toggles[0]->IsOn() && toggles[1]->IsOn());
    EXPECT_TRUE(raised.empty());
    groupObject->SetActive(true);
    EXPECT_EQ(Listeners(0), 1u);
    // Rejoining in list order: the later toggle that is on switches the earlier one off.
    EXPECT_EQ(Group()->GetFirstActiveToggle(), toggles[1]);
    EXPECT_FALSE(toggles[0]->IsOn());
    EXPECT_TRUE(raised.empty());  // only switch-offs happened while rejoining
}

TEST_F(EventToggleGroupTest, ClearKeepsMembersAttachedRemoveAllDetaches) {
    Start();
    group->ClearToggles();
    EXPECT_TRUE(group->GetToggles().empty());
    EXPECT_EQ(toggles[0]->group, Group());
    EXPECT_EQ(Listeners(0), 1u);
    groupObject->SetActive(false);  // later removals no longer reach former members
    EXPECT_EQ(Listeners(0), 1u);
    groupObject->SetActive(true);

    group->AddToggle(toggles[2]);
    group->RemoveAllToggles();
    EXPECT_EQ(toggles[2]->group, nullptr);
    EXPECT_EQ(Listeners(2), 0u);
}

TEST_F(EventToggleGroupTest, TakesOverAToggleOfAnotherGroup) {
    auto* other = scene.CreateObject("Other", canvas)->AddComponent<Engine::UI::ToggleGroup>();
    other->allowSwitchOff = true;
    toggles[1]->group = other;
    Start();
    EXPECT_EQ(toggles[1]->group, Group());
    EXPECT_EQ(std::count(other->Toggles().begin(), other->Toggles().end(), toggles[1]), 0);
    // Joining later through AddToggle moves it over as well.
    toggles[2]->SetGroup(other);
    group->AddToggle(toggles[2]);
    EXPECT_EQ(toggles[2]->group, Group());
    EXPECT_TRUE(other->Toggles().empty());
}

}  // namespace
