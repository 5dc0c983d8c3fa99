#pragma once
// Toggle: an on/off switch. A tap flips it (a toggle in a group that does not allow switching off
// stays on when tapped while on). onValueChanged fires whenever the value changes, from a tap or
// from code; SetIsOnWithoutNotify changes it silently. `graphic` (the checkmark) is shown only
// while on. Joining a group that already has a toggle on switches this one off.
#include "engine/Event.h"
#include "engine/ui/Selectable.h"

namespace Engine::UI {

class ToggleGroup;

class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;
    // Raised on every change of the value, also a silent one: for widgets that show the state
    // (sprite swaps) and must follow SetIsOnWithoutNotify too.
    Event<bool> onStateShown;
    ToggleGroup* group = nullptr;
    Graphic* graphic = nullptr;

    void Fields(FieldVisitor& v) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroyed() override;
    void OnPointerClick(const PointerEvent& e) override;

    bool IsOn() const { return isOn; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    void SetGroup(ToggleGroup* newGroup);
    // A tap without the hit test: flips the toggle if active and interactable.
    void Press();

private:
    void Set(bool value, bool notify);
    void UpdateGraphic();

    bool isOn = false;
    ToggleGroup* registeredIn = nullptr;
};

}  // namespace Engine::UI
