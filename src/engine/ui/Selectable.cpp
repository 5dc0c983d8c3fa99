#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/Runtime.h"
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

namespace {
double Now() {
    return Runtime::HasCurrent() ? Runtime::Current().TimeExact() : 0.0;
}
}  // namespace

void Selectable::SetPressed(bool value) {
    if (value == pressed) return;
    float from = PressAmount();
    pressed = value;
    pressFrom = from;
    ChangeLook();
}

void Selectable::SetHovered(bool value) {
    if (value == hovered) return;
    float from = PressAmount();
    hovered = value;
    pressFrom = from;
    ChangeLook();
}

void Selectable::ChangeLook() {
    pressChangedAt = Now();
    if (Runtime::HasCurrent()) Runtime::Current().RequestFrame();
}

float Selectable::PressAmount() const {
    float to = Target();
    if (pressChangedAt < 0) return to;
    float t = float((Now() - pressChangedAt) / kPressSeconds);
    if (t >= 1) return to;
    if (Runtime::HasCurrent()) Runtime::Current().RequestFrame();
    return pressFrom + (to - pressFrom) * std::clamp(t, 0.f, 1.f);
}

}  // namespace Engine::UI
