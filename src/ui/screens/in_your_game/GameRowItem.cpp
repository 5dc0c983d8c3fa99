#include "ui/screens/in_your_game/GameRowItem.h"

#include "engine/ComponentRegistry.h"
#include "engine/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace Vantor::UI::InYourGameScreen {

ENGINE_REGISTER_COMPONENT(GameRowItem);

void GameRowItem::Fields(Engine::FieldVisitor& v) {
    v.Field("picture", picture);
    v.Field("nameText", nameText);
    v.Field("infoText", infoText);
    v.Field("detailText", detailText);
    v.Field("controls", controls);
    v.Field("globalToggle", globalToggle);
    v.Field("placeText", placeText);
    v.Field("upButton", upButton);
    v.Field("downButton", downButton);
    v.Field("removeButton", removeButton);
}

}  // namespace Vantor::UI::InYourGameScreen
