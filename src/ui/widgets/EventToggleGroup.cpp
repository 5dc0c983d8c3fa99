#include "ui/widgets/EventToggleGroup.h"

#include <algorithm>

#include "engine/ComponentRegistry.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/ui/Toggle.h"

ENGINE_REGISTER_COMPONENT(EventToggleGroup);

using Engine::UI::Toggle;

void EventToggleGroup::Fields(Engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("toggles", toggles);
}

void EventToggleGroup::OnCreate() {
    toggleGroup = GetComponent<Engine::UI::ToggleGroup>();
}

void EventToggleGroup::OnEnable() {
    DetachToggles();
    SubscribeListeners();
}

void EventToggleGroup::OnDisable() {
    DetachToggles();
}

void EventToggleGroup::AddToggle(Toggle* newToggle) {
    if (std::find(toggles.begin(), toggles.end(), newToggle) != toggles.end()) return;
    toggles.push_back(newToggle);
    UpdateToggleStates();
}

void EventToggleGroup::ClearToggles() {
    listeners.Release();
    toggles.clear();
}

void EventToggleGroup::RemoveAllToggles() {
    DetachToggles();
    ClearToggles();
}

void EventToggleGroup::UpdateToggleStates() {
    DetachToggles();
    SubscribeListeners();
}

void EventToggleGroup::DetachToggles() {
    // Only our own listeners: other code (a label that follows the toggle) keeps its own.
    listeners.Clear();
    for (Toggle* t : toggles)
        if (t) t->SetGroup(nullptr);
}

void EventToggleGroup::SubscribeListeners() {
    for (Toggle* t : toggles) {
        if (!t) continue;
        if (t->group && t->group != toggleGroup)
            Engine::Log::Error(
                "EventToggleGroup is trying to register a Toggle that is a member of another "
                "group.");
        t->SetGroup(toggleGroup);
        listeners +=
            t->onValueChanged.AddListener(this, &EventToggleGroup::HandleToggleValueChanged);
    }
}

void EventToggleGroup::HandleToggleValueChanged(bool isOn) {
    if (!isOn) return;
    onActiveTogglesChanged.Invoke(toggleGroup ? toggleGroup->GetFirstActiveToggle() : nullptr);
}
