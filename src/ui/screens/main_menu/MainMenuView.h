#pragma once
// The main menu's widgets: four buttons, the settings gear (it opens its screen by itself) and
// the sound toggle.
#include "engine/ui/Toggle.h"
#include "ui/navigation/BaseScreenView.h"

namespace Vantor::UI::MainMenu {

class MainMenuView : public Vantor::UI::BaseScreenView {
public:
    Widget<Engine::UI::Button> modsButton{this, "modsButton"};
    Widget<Engine::UI::Button> instructionsButton{this, "instructionsButton"};
    Widget<Engine::UI::Button> privacyButton{this, "privacyButton"};
    Widget<Engine::UI::Button> settingsButton{this, "settingsButton"};
    Widget<Engine::UI::Button> gearButton{this, "gearButton"};
    Widget<Engine::UI::Toggle> soundButton{this, "soundButton"};
};

}  // namespace Vantor::UI::MainMenu
