// The page register and the pages' show, back and start rules.
#include <memory>
#include <stdexcept>
#include <vector>

#include "ShellFixture.h"

namespace ShellTest {
namespace {

using Vantor::UI::UIPage;
using Vantor::UI::UIPageController;

class PageRegister : public ::testing::Test {
protected:
    void SetUp() override { UIPageController::ResetForNewRun(); }
    void TearDown() override { UIPageController::ResetForNewRun(); }
    UIPage* NewPage() { return owned.emplace_back(std::make_unique<UIPage>()).get(); }
    std::vector<std::unique_ptr<UIPage>> owned;
};

TEST_F(PageRegister, TrimsOnlyAfterMoreThanTheThresholdKeepingTheLastEntry) {
    UIPageController controller;  // default threshold 256
    UIPage* a = NewPage();
    UIPage* b = NewPage();
    for (int i = 0; i < 256; ++i) controller.Show(a);
    controller.Show(b);  // the 257th is appended without a trim
    EXPECT_EQ(controller.Showed().size(), 257u);
    UIPage* c = NewPage();
    controller.Show(c);  // the 258th first cuts the list to its last entry
    ASSERT_EQ(controller.Showed().size(), 2u);
    EXPECT_EQ(controller.Showed()[0], b);
    EXPECT_EQ(controller.Showed()[1], c);
    EXPECT_EQ(UIPageController::ActiveNow(), c);
}

TEST_F(PageRegister, StaysBoundedOverALongRun) {
    UIPageController controller(4);
    UIPage* a = NewPage();
    for (int i = 0; i < 1000; ++i) {
        controller.Show(a);
        ASSERT_LE(controller.Showed().size(), 5u);
    }
}

TEST_F(PageRegister, HideActivatesTheNewLastEntryAndFailsWhenNoneIsLeft) {
    UIPageController controller;
    UIPage* a = NewPage();
    UIPage* b = NewPage();
    controller.Show(a);
    controller.Show(b);
    controller.Hide();
    EXPECT_EQ(UIPageController::ActiveNow(), a);
    // One entry: removed, then the error, with the active page unchanged.
    EXPECT_THROW(controller.Hide(), std::out_of_range);
    EXPECT_TRUE(controller.Showed().empty());
    EXPECT_EQ(UIPageController::ActiveNow(), a);
    // None: the error and nothing changes.
    EXPECT_THROW(controller.Hide(), std::out_of_range);
    EXPECT_EQ(UIPageController::ActiveNow(), a);
}

class Pages : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        Start();
        RunFrames(2);  // start routines done: the pages that hide themselves are hidden
    }
    size_t Count() const { return pages->Showed().size(); }
};

TEST_F(Pages, StartRegistersTheMenuAndHidesThePagesMarkedForIt) {
    EXPECT_EQ(ActiveNowName(), "MainMenu");
    EXPECT_EQ(Count(), 2u);  // the menu's own start and the window manager's
    EXPECT_EQ(ShownScreens(), std::vector<std::string>{"MainMenu"});
}

TEST_F(Pages, ShowOverAnotherPageHidesItAndBackReshowsIt) {
    UIPage* menu = Page("MainMenu");
    UIPage* list = Page("ModList");
    size_t before = Count();
    list->ShowThis();
    EXPECT_FALSE(Shown("MainMenu"));
    EXPECT_TRUE(Shown("ModList"));
    EXPECT_EQ(list->BackTarget(), menu);
    EXPECT_EQ(Count(), before + 1);

    list->Back();
    EXPECT_FALSE(Shown("ModList"));
    EXPECT_TRUE(Shown("MainMenu"));
    EXPECT_EQ(ActiveNowName(), "MainMenu");
    EXPECT_EQ(Count(), before + 2);  // going back registers the target again

    list->Back();  // the back target is never cleared: it is re-shown and registered once more
    EXPECT_FALSE(Shown("ModList"));
    EXPECT_TRUE(Shown("MainMenu"));
    EXPECT_EQ(Count(), before + 3);
}

TEST_F(Pages, ShowWithoutHideKeepsThePreviousPageUnderneath) {
    UIPage* list = Page("ModList");
    list->ShowThis(true);
    EXPECT_TRUE(Shown("MainMenu"));
    EXPECT_TRUE(Shown("ModList"));
    list->Back();
    EXPECT_FALSE(Shown("ModList"));
    EXPECT_TRUE(Shown("MainMenu"));
    EXPECT_EQ(ActiveNowName(), "MainMenu");
}

TEST_F(Pages, ShowingTheActivePageAgainRegistersItAndKeepsItsBackTarget) {
    UIPage* list = Page("ModList");
    list->ShowThis();
    size_t before = Count();
    list->ShowThis();
    EXPECT_EQ(Count(), before + 1);
    EXPECT_EQ(list->BackTarget(), Page("MainMenu"));
    EXPECT_TRUE(Shown("ModList"));
}

TEST_F(Pages, APageFirstShownByAShowStaysAndRegistersAtItsStart) {
    Page("ModList")->ShowThis();
    size_t before = Count();
    RunFrames(3);
    EXPECT_TRUE(Shown("ModList"));
    EXPECT_EQ(Count(), before + 1);  // its start routine registered it once more
    EXPECT_EQ(ActiveNowName(), "ModList");
}

TEST_F(Pages, BackWithoutTargetDoesNothing) {
    size_t before = Count();
    Page("MainMenu")->Back();
    EXPECT_TRUE(Shown("MainMenu"));
    EXPECT_EQ(Count(), before);
}

TEST_F(Pages, EscapeTakesBackOnlyPagesThatAskForIt) {
    runtime->GetInput().QueueKeyDown(Engine::Key::Escape);
    RunFrames(1);
    EXPECT_TRUE(Shown("MainMenu"));  // the menu does not go back by the key

    Page("ModList")->ShowThis();
    RunFrames(1);
    runtime->GetInput().QueueKeyDown(Engine::Key::Escape);
    RunFrames(1);
    EXPECT_FALSE(Shown("ModList"));
    EXPECT_TRUE(Shown("MainMenu"));
    RunFrames(1);  // the key counts in one frame only
    EXPECT_TRUE(Shown("MainMenu"));
}

TEST(PageStatics, ANewRunStartsWithoutActivePage) {
    UIPage page;
    UIPageController controller;
    controller.Show(&page);
    ASSERT_EQ(UIPageController::ActiveNow(), &page);
    Engine::ProcessStatics::ResetAll();
    EXPECT_EQ(UIPageController::ActiveNow(), nullptr);
}

}  // namespace
}  // namespace ShellTest
