#include "engine/ui/Graphic.h"

#include "engine/ui/LayoutSystem.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {

void Graphic::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("color", color);
    v.Field("raycastTarget", raycastTarget);
}

void Graphic::OnEnable() {
    LayoutSystem::MarkDirty();
}
void Graphic::OnDisable() {
    LayoutSystem::MarkDirty();
}

RectTransform* Graphic::GetRectTransform() const {
    return GetComponent<RectTransform>();
}

}  // namespace Engine::UI
