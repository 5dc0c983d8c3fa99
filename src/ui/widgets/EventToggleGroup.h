#pragma once
// Manages a list of toggles as one exclusive group (through the ToggleGroup on the same object)
// and raises onActiveTogglesChanged with the toggle now on whenever one is switched on.
// While active, every listed toggle belongs to the group and carries exactly one listener of ours;
// while inactive, the listed toggles have no group and none of our listeners. Listeners that other
// code added (a label that follows its toggle) stay in both states.
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ui/ToggleGroup.h"

namespace Engine::UI {
class Toggle;
}

class EventToggleGroup : public Engine::Component {
public:
    using Requires = Engine::TypeList<Engine::UI::ToggleGroup>;

    // Listeners receive the toggle that is on (null when the group reports none).
    class ToggleGroupEvent : public Engine::Event<Engine::UI::Toggle*> {};

    ToggleGroupEvent onActiveTogglesChanged;

    void Fields(Engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    void AddToggle(Engine::UI::Toggle* newToggle);
    // Empties the list only: the toggles keep their listeners and group.
    void ClearToggles();
    void RemoveAllToggles();
    std::vector<Engine::UI::Toggle*>& GetToggles() { return toggles; }

private:
    void UpdateToggleStates();
    void DetachToggles();  // ours, and the toggles leave the group
    void SubscribeListeners();
    void HandleToggleValueChanged(bool isOn);

    std::vector<Engine::UI::Toggle*> toggles;
    Engine::UI::ToggleGroup* toggleGroup = nullptr;
    Engine::Connections listeners;  // ours on the listed toggles
};
