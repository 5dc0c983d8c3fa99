#include "engine/ui/LayoutGroup.h"

#include "engine/ui/LayoutSystem.h"

namespace Engine::UI {

namespace {
constexpr EnumName kAnchors[] = {
    {"UpperLeft", 0},  {"UpperCenter", 1},  {"UpperRight", 2},
    {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
    {"LowerLeft", 6},  {"LowerCenter", 7},  {"LowerRight", 8}};
}

void LayoutGroup::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("paddingLeft", paddingLeft);
    v.Field("paddingRight", paddingRight);
    v.Field("paddingTop", paddingTop);
    v.Field("paddingBottom", paddingBottom);
    v.Field("spacing", spacing);
    int a = static_cast<int>(childAlignment);
    v.EnumField("childAlignment", a, kAnchors);
    if (a >= 0 && a < 9) childAlignment = static_cast<TextAnchor>(a);
    v.Field("childControlWidth", childControlWidth);
    v.Field("childControlHeight", childControlHeight);
    v.Field("childForceExpandWidth", childForceExpandWidth);
    v.Field("childForceExpandHeight", childForceExpandHeight);
}

void LayoutGroup::OnEnable() { LayoutSystem::AddController(this); }
void LayoutGroup::OnDisable() { LayoutSystem::RemoveController(this); }

}  // namespace Engine::UI
