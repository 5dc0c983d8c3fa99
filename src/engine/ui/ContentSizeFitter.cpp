#include "engine/ui/ContentSizeFitter.h"

#include "engine/ui/LayoutSystem.h"

namespace Engine::UI {

void ContentSizeFitter::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("horizontalFit", horizontalFit,
            {{"Unconstrained", Unconstrained}, {"PreferredSize", PreferredSize}});
    v.Field("verticalFit", verticalFit,
            {{"Unconstrained", Unconstrained}, {"PreferredSize", PreferredSize}});
}

void ContentSizeFitter::OnEnable() {
    LayoutSystem::AddController(this);
    LayoutSystem::RebuildSubtree(&Object());
}

void ContentSizeFitter::OnDisable() {
    LayoutSystem::RemoveController(this);
}

}  // namespace Engine::UI
