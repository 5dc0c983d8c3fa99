// The speaker icon beside the sound switch: its sprite follows the switch however it changes.
#include "UiFixture.h"

#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "ui/widgets/ToggleSprite.h"

namespace {

class ToggleSprites : public UiTest::UiFixture {
protected:
    void Make(bool startOn, bool authoredOnSprite) {
        auto* switchRect = Panel("Switch", nullptr, 0, 0, 100, 100);
        toggle = switchRect->Object().AddComponent<Engine::UI::Toggle>();
        toggle->SetIsOnWithoutNotify(startOn);
        auto* icon = Box("Icon", nullptr, 200, 0, 50, 50);
        image = icon->Object().AddComponent<Engine::UI::Image>();
        image->SetSprite(&own);
        auto* follower = icon->Object().AddComponent<ToggleSprite>();
        follower->toggle = toggle;
        if (authoredOnSprite) follower->onSprite = &on;
        follower->offSprite = &off;
    }

    Engine::UI::Sprite own, on, off;  // only their addresses matter
    Engine::UI::Toggle* toggle = nullptr;
    Engine::UI::Image* image = nullptr;
};

TEST_F(ToggleSprites, FollowsTapsCodeAndSilentChanges) {
    Make(true, true);
    Start();
    EXPECT_EQ(image->GetSprite(), &on);
    Tap(50, 50);
    EXPECT_EQ(image->GetSprite(), &off) << "a tap must show the change in the same frame";
    toggle->SetIsOn(true);
    Frames(1);
    EXPECT_EQ(image->GetSprite(), &on);
    toggle->SetIsOnWithoutNotify(false);  // silent: no onValueChanged, still shown
    Frames(1);
    EXPECT_EQ(image->GetSprite(), &off);
}

TEST_F(ToggleSprites, StartsOffAndFallsBackToTheImagesOwnSprite) {
    Make(false, false);
    Start();
    EXPECT_EQ(image->GetSprite(), &off);
    toggle->SetIsOn(true);
    Frames(1);
    EXPECT_EQ(image->GetSprite(), &own);
}

}  // namespace
