#include "ui/widgets/ToggleSprite.h"

#include "engine/ComponentRegistry.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"

ENGINE_REGISTER_COMPONENT(ToggleSprite);

void ToggleSprite::Fields(Engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("toggle", toggle);
    Engine::UI::SpriteField(v, "onSprite", onSprite);
    Engine::UI::SpriteField(v, "offSprite", offSprite);
}

void ToggleSprite::OnCreate() {
    image = GetComponent<Engine::UI::Image>();
    // Without an authored on-sprite the image keeps the one it was authored with.
    if (image && !onSprite) onSprite = image->GetSprite();
    if (!image) Engine::Log::Error("ToggleSprite: no Image on " + Object().Path());
    if (!toggle) Engine::Log::Error("ToggleSprite: no toggle set on " + Object().Path());
}

void ToggleSprite::OnEnable() {
    // Changes made while this was inactive are picked up here.
    if (toggle)
        stateConnection = toggle->onStateShown.AddListener(this, &ToggleSprite::OnStateShown);
    Refresh();
}

void ToggleSprite::OnDisable() {
    stateConnection = {};
}

void ToggleSprite::OnStateShown(bool) {
    Refresh();
}

void ToggleSprite::Refresh() {
    if (!image || !toggle) return;
    // SetSprite ignores the same sprite, so an unchanged toggle costs no layout pass.
    image->SetSprite(toggle->IsOn() ? onSprite : offSprite);
}
