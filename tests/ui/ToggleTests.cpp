#include "UiFixture.h"

#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

using Engine::UI::Toggle;
using Engine::UI::ToggleGroup;

namespace {

class Toggles : public UiTest::UiFixture {
protected:
    Toggle* MakeToggle(const std::string& name, float x, std::vector<std::string>* events) {
        auto* rt = Panel(name, nullptr, x, 0, 100, 100);
        auto* t = rt->Object().AddComponent<Toggle>();
        auto* check = Panel(name + "Check", &rt->Object(), 0, 0, 10, 10);
        t->graphic = check->Object().GetComponent<Engine::UI::Image>();
        t->onValueChanged.AddListener(
            [events, name](bool on) { events->push_back(name + (on ? "+" : "-")); });
        return t;
    }
    std::vector<std::string> events;
};

TEST_F(Toggles, ValueChangesFireFromCodeAndTapsButNotWithoutNotify) {
    Toggle* t = MakeToggle("T", 0, &events);
    Start();
    EXPECT_FALSE(t->graphic->Object().ActiveSelf());  // checkmark hidden while off
    t->SetIsOn(true);
    t->SetIsOn(true);  // unchanged: nothing
    EXPECT_TRUE(t->graphic->Object().ActiveSelf());
    t->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(t->IsOn());
    Tap(50, 50);
    EXPECT_TRUE(t->IsOn());
    t->interactable = false;
    Tap(50, 50);
    EXPECT_TRUE(t->IsOn());
    EXPECT_EQ(events, (std::vector<std::string>{"T+", "T+"}));
}

TEST_F(Toggles, GroupKeepsAtMostOneOnInRegistrationOrder) {
    Toggle* a = MakeToggle("A", 0, &events);
    Toggle* b = MakeToggle("B", 200, &events);
    Toggle* c = MakeToggle("C", 400, &events);
    auto* groupObject = scene.CreateObject("Group", canvas);
    auto* group = groupObject->AddComponent<ToggleGroup>();
    group->allowSwitchOff = true;
    Start();
    for (Toggle* t : {c, a, b}) t->SetGroup(group);  // registration order C, A, B
    EXPECT_EQ(group->GetFirstActiveToggle(), nullptr);
    a->SetIsOn(true);
    b->SetIsOn(true);  // switches A off
    EXPECT_EQ(events, (std::vector<std::string>{"A+", "A-", "B+"}));
    EXPECT_EQ(group->GetFirstActiveToggle(), b);
    b->SetIsOn(false);  // allowed to switch off
    EXPECT_FALSE(group->AnyTogglesOn());

    // Without switch-off a tap on the one that is on changes nothing.
    group->allowSwitchOff = false;
    c->SetIsOn(true);
    events.clear();
    Tap(450, 50);
    c->SetIsOn(false);
    EXPECT_TRUE(c->IsOn());
    EXPECT_TRUE(events.empty());

    // Outside the group both can be on.
    a->SetGroup(nullptr);
    a->SetIsOn(true);
    EXPECT_TRUE(a->IsOn() && c->IsOn());
    EXPECT_EQ(group->GetFirstActiveToggle(), c);
}

TEST_F(Toggles, GroupWithoutSwitchOffTurnsTheFirstOnAtStartAndSilentSetsRespectIt) {
    Toggle* a = MakeToggle("A", 0, &events);
    Toggle* b = MakeToggle("B", 200, &events);
    auto* group = scene.CreateObject("Group", canvas)->AddComponent<ToggleGroup>();
    a->group = group;
    b->group = group;
    Start();
    Frames(1);
    EXPECT_TRUE(a->IsOn());
    EXPECT_FALSE(b->IsOn());
    b->SetIsOnWithoutNotify(true);  // the group still switches A off, silently
    EXPECT_FALSE(a->IsOn());
    EXPECT_EQ(events, (std::vector<std::string>{"A+"}));
    // A deactivated toggle leaves the group.
    b->Object().SetActive(false);
    EXPECT_EQ(group->Toggles(), (std::vector<Toggle*>{a}));
}

}  // namespace
