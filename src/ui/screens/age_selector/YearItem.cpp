#include "ui/screens/age_selector/YearItem.h"

#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

ENGINE_REGISTER_COMPONENT(YearItem);

void YearItem::Fields(Engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("yearText", yearText);
    Engine::UI::SpriteField(v, "selectedSprite", selectedSprite);
    v.Field("year", year);
}

void YearItem::SetYear(int value) {
    year = value;
    if (yearText) yearText->SetText(std::to_string(value));
}

void YearItem::SetSelected(bool selected) {
    if (auto* image = GetComponent<Engine::UI::Image>())
        image->SetSprite(selected ? selectedSprite : nullptr);
}
