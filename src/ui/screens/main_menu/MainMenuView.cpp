#include "ui/screens/main_menu/MainMenuView.h"

#include "engine/ComponentRegistry.h"
#include "engine/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

namespace Vantor::UI::MainMenu {

ENGINE_REGISTER_COMPONENT(MainMenuView);

}  // namespace Vantor::UI::MainMenu
