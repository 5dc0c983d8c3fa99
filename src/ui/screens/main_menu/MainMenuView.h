#pragma once
// The main menu's widgets: four buttons and the sound toggle.
#include "ui/navigation/BaseScreenView.h"

namespace Engine::UI {
class Button;
class Toggle;
}  // namespace Engine::UI

namespace Vantor::UI::MainMenu {

class MainMenuView : public Vantor::UI::BaseScreenView {
public:
    void Fields(Engine::FieldVisitor& v) override;

    Engine::UI::Button* ModsButton() const { return modsButton; }
    Engine::UI::Button* InstructionsButton() const { return instructionsButton; }
    Engine::UI::Button* PrivacyButton() const { return privacyButton; }
    Engine::UI::Button* SettingsButton() const { return settingsButton; }
    Engine::UI::Toggle* SoundButton() const { return soundButton; }

private:
    Engine::UI::Button* modsButton = nullptr;
    Engine::UI::Button* instructionsButton = nullptr;
    Engine::UI::Button* privacyButton = nullptr;
    Engine::UI::Button* settingsButton = nullptr;
    Engine::UI::Toggle* soundButton = nullptr;
};

}  // namespace Vantor::UI::MainMenu
