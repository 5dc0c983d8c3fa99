#include "engine/ui/Selectable.h"

#include "engine/ui/Graphic.h"

namespace Engine::UI {

void Selectable::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("interactable", interactable);
    v.Field("targetGraphic", targetGraphic);
}

void Selectable::OnCreate() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

}  // namespace Engine::UI
