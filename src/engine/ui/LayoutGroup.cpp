#include "engine/ui/LayoutGroup.h"

#include "engine/ui/LayoutSystem.h"

namespace Engine::UI {

void LayoutGroup::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("paddingLeft", paddingLeft);
    v.Field("paddingRight", paddingRight);
    v.Field("paddingTop", paddingTop);
    v.Field("paddingBottom", paddingBottom);
    v.Field("spacing", spacing);
    AnchorField(v, "childAlignment", childAlignment);
    v.Field("childControlWidth", childControlWidth);
    v.Field("childControlHeight", childControlHeight);
    v.Field("childForceExpandWidth", childForceExpandWidth);
    v.Field("childForceExpandHeight", childForceExpandHeight);
}

void LayoutGroup::OnEnable() {
    LayoutSystem::AddController(this);
}
void LayoutGroup::OnDisable() {
    LayoutSystem::RemoveController(this);
}

}  // namespace Engine::UI
