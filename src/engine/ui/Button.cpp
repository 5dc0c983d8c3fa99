#include "engine/ui/Button.h"

namespace Engine::UI {

void Button::OnPointerClick(const PointerEvent&) {
    Press();
}

void Button::Press() {
    if (!IsActiveAndEnabled() || !interactable) return;
    onClick.Invoke();
}

}  // namespace Engine::UI
