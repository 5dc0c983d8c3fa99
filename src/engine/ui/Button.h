#pragma once
// Button: raises onClick when tapped while interactable.
#include "engine/Event.h"
#include "engine/ui/Selectable.h"

namespace Engine::UI {

class Button : public Selectable {
public:
    Event<> onClick;

    void OnPointerClick(const PointerEvent& e) override;
    // A tap as the user would make it (no hit test): onClick if active and interactable.
    void Press();
};

}  // namespace Engine::UI
