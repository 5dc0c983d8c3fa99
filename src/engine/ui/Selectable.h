#pragma once
// Selectable: base of the widgets that take taps. A non-interactable selectable swallows taps
// (it is still the hit target) but does nothing.
#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/ui/PointerEvent.h"

namespace Engine::UI {

class Graphic;

class Selectable : public Component, public IPointerClickHandler {
public:
    bool interactable = true;
    // The graphic that receives hits for this widget (defaults to one on the same object).
    Graphic* targetGraphic = nullptr;

    void Fields(FieldVisitor& v) override;
    void OnCreate() override;

    bool IsInteractable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }

    // Pressed look while a finger (or the keyboard) holds the widget: drawn darker and slightly
    // smaller, easing in and out over kPressSeconds.
    static constexpr float kPressSeconds = 0.08f;
    static constexpr float kPressedScale = 0.96f;
    static constexpr float kPressedTint = 0.82f;
    void SetPressed(bool value);
    bool IsPressed() const { return pressed; }
    // A mouse pointer resting over the widget shows a lighter share of the pressed look.
    static constexpr float kHoverAmount = 0.3f;
    void SetHovered(bool value);
    bool IsHovered() const { return hovered; }
    // 0 = idle, kHoverAmount = hovered, 1 = fully pressed; asks for frames while it changes.
    float PressAmount() const;

private:
    void ChangeLook();
    float Target() const { return pressed ? 1.f : hovered ? kHoverAmount : 0.f; }

    bool pressed = false;
    bool hovered = false;
    float pressFrom = 0;
    double pressChangedAt = -1;
};

}  // namespace Engine::UI
