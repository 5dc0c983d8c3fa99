/*
 * Holds the joined toggles and switches the others off when one goes on. Toggles call in through
 * registration and NotifyToggleOn; the group answers through their setters, which in turn look at
 * allowSwitchOff and the other toggles before going off. Once the first frame has come, enabling
 * the group settles the state again.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace Engine::UI {

void ToggleGroup::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("allowSwitchOff", allowSwitchOff);
}

void ToggleGroup::OnEnable() {
    // At scene start the toggles join after this; the first frame settles the state then.
    if (started) EnsureValidState();
}

void ToggleGroup::OnFirstFrame() {
    started = true;
    EnsureValidState();
}

void ToggleGroup::EnsureValidState() {
    if (!allowSwitchOff && !AnyTogglesOn() && !toggles.empty()) {
        toggles.front()->SetIsOn(true);
        return;
    }
    // With several on, the first to have joined wins: of A off, B on and C on, C is switched off.
    if (Toggle* first = GetFirstActiveToggle()) NotifyToggleOn(first, true);
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    for (Toggle* t : toggles)
        if (t->IsOn()) return t;
    return nullptr;
}

bool ToggleGroup::AnyTogglesOn() const {
    return GetFirstActiveToggle() != nullptr;
}

bool ToggleGroup::AnyTogglesOnExcept(const Toggle* except) const {
    for (Toggle* t : toggles)
        if (t != except && t->IsOn()) return true;
    return false;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    bool old = allowSwitchOff;
    // Without this the last toggle on would refuse to go off.
    allowSwitchOff = true;
    // Looping over a copy lets a handler make toggles join or leave without breaking the
    // iteration.
    for (Toggle* t : std::vector<Toggle*>(toggles)) {
        if (notify)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
    allowSwitchOff = old;
}

void ToggleGroup::RegisterToggle(Toggle* t) {
    // Joining twice keeps the first place in the order.
    if (std::find(toggles.begin(), toggles.end(), t) == toggles.end()) toggles.push_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    toggles.erase(std::remove(toggles.begin(), toggles.end(), t), toggles.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
    for (Toggle* t : std::vector<Toggle*>(toggles)) {
        if (t == on || !t->IsOn()) continue;
        // Switching others off must not be refused as "the last one on".
        bool old = allowSwitchOff;
        allowSwitchOff = true;
        if (notify)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
        allowSwitchOff = old;
    }
}

}  // namespace Engine::UI
