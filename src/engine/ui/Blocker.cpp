#include "engine/ui/Blocker.h"

#include "engine/ui/LayoutSystem.h"

namespace Engine::UI {

void Blocker::OnEnable() {
    LayoutSystem::MarkDirty();
}
void Blocker::OnDisable() {
    LayoutSystem::MarkDirty();
}

}  // namespace Engine::UI
