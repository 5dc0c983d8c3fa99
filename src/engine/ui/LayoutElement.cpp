#include "engine/ui/LayoutElement.h"

#include "engine/ui/LayoutSystem.h"

namespace Engine::UI {

void LayoutElement::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("ignoreLayout", ignoreLayout);
    v.Field("minWidth", minWidth);
    v.Field("minHeight", minHeight);
    v.Field("preferredWidth", preferredWidth);
    v.Field("preferredHeight", preferredHeight);
    v.Field("flexibleWidth", flexibleWidth);
    v.Field("flexibleHeight", flexibleHeight);
}

void LayoutElement::OnEnable() {
    LayoutSystem::MarkDirty();
}
void LayoutElement::OnDisable() {
    LayoutSystem::MarkDirty();
}

}  // namespace Engine::UI
