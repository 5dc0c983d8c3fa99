#include "ui/screens/main_menu/MainMenuView.h"

#include "engine/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

namespace Vantor::UI::MainMenu {

void MainMenuView::Fields(Engine::FieldVisitor& v) {
    BaseScreenView::Fields(v);
    v.Field("modsButton", modsButton);
    v.Field("instructionsButton", instructionsButton);
    v.Field("privacyButton", privacyButton);
    v.Field("settingsButton", settingsButton);
    v.Field("soundButton", soundButton);
}

}  // namespace Vantor::UI::MainMenu
