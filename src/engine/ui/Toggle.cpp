/*
 * Holds an on/off state and carries its changes to the graphic, the listeners and the group. Taps
 * and setters all end in Set, while enabling, disabling and SetGroup keep the group's membership
 * list right. The field group names the wanted group and registeredIn the one actually joined, so
 * leaving works even after group was reassigned.
 */
#include "engine/ui/Toggle.h"

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace Engine::UI {

void Toggle::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v.Field("isOn", isOn);
    v.Field("group", group);
    v.Field("graphic", graphic);
}

void Toggle::OnCreate() {
    Selectable::OnCreate();
    UpdateGraphic();
}

void Toggle::OnEnable() {
    if (group && registeredIn != group) {
        group->RegisterToggle(this);
        registeredIn = group;
        if (isOn && group->IsActiveAndEnabled()) group->NotifyToggleOn(this, true);
    }
    UpdateGraphic();
}

void Toggle::OnDisable() {
    if (registeredIn) registeredIn->UnregisterToggle(this);
    registeredIn = nullptr;
}

void Toggle::OnDestroyed() {
    // After OnDisable this does nothing, as registeredIn is already null.
    if (registeredIn) registeredIn->UnregisterToggle(this);
    registeredIn = nullptr;
}

void Toggle::SetGroup(ToggleGroup* newGroup) {
    if (registeredIn && registeredIn != newGroup) {
        registeredIn->UnregisterToggle(this);
        registeredIn = nullptr;
    }
    group = newGroup;
    if (group && IsActiveAndEnabled() && registeredIn != group) {
        group->RegisterToggle(this);
        registeredIn = group;
        if (isOn && group->IsActiveAndEnabled()) group->NotifyToggleOn(this, true);
    }
}

void Toggle::SetIsOn(bool value) {
    Set(value, true);
}
void Toggle::SetIsOnWithoutNotify(bool value) {
    Set(value, false);
}

void Toggle::Set(bool value, bool notify) {
    if (isOn == value) return;
    ToggleGroup* g = registeredIn;
    bool grouped = g && g->IsActiveAndEnabled() && IsActiveAndEnabled();
    // The last toggle of a group that needs one on stays on: no change, no event.
    if (grouped && !value && !g->allowSwitchOff && !g->AnyTogglesOnExcept(this)) return;
    // Stored before the group is told, so handlers of the toggles going off already see this one
    // on; its own events come last.
    isOn = value;
    if (grouped && isOn) g->NotifyToggleOn(this, notify);
    UpdateGraphic();
    onStateShown.Invoke(isOn);
    if (notify) onValueChanged.Invoke(isOn);
}

void Toggle::Press() {
    if (!IsActiveAndEnabled() || !interactable) return;
    SetIsOn(!isOn);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    Press();
}

void Toggle::UpdateGraphic() {
    // On the toggle's own object only the graphic component is switched, since deactivating the
    // object would take the toggle down with it.
    if (graphic && &graphic->Object() != &Object())
        graphic->Object().SetActive(isOn);
    else if (graphic)
        graphic->SetEnabled(isOn);
}

}  // namespace Engine::UI
