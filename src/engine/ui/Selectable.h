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
};

}  // namespace Engine::UI
