#include "ui/widgets/ToggleTextColor.h"

#include "engine/ComponentRegistry.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

ENGINE_REGISTER_COMPONENT(ToggleTextColor);

void ToggleTextColor::Fields(Engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("toggle", toggle);
    v.Field("onColor", onColor);
    v.Field("offColor", offColor);
}

void ToggleTextColor::OnEnable() {
    if (toggle) stateConnection = toggle->onStateShown.AddListener([this](bool) { Refresh(); });
    Refresh();
}

void ToggleTextColor::OnDisable() {
    stateConnection = {};
}

void ToggleTextColor::Refresh() {
    auto* text = GetComponent<Engine::UI::Text>();
    if (!text || !toggle) return;
    Engine::Color want = toggle->IsOn() ? onColor : offColor;
    if (text->color == want) return;
    text->color = want;
    if (Engine::Runtime::HasCurrent()) Engine::Runtime::Current().RequestFrame();
}
