#include "ui/screens/main_menu/MainMenuController.h"

#include "app/SoundsManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "ui/navigation/WindowsManager.h"

namespace Vantor::UI::MainMenu {

ENGINE_REGISTER_COMPONENT(MainMenuController);

void MainMenuController::OnFirstFrame() {
    ScreenController::OnFirstFrame();
    if (auto* v = ScreenView(); v && v->soundButton)
        v->soundButton->SetIsOn(SoundsManager::IsSoundOn());
}

void MainMenuController::Subscribe() {
    auto* v = ScreenView();
    if (!v) return;
    OnClick(v->modsButton, &MainMenuController::OnModsButtonClick);
    OnClick(v->instructionsButton, &MainMenuController::OnInstructionsButtonClick);
    OnClick(v->privacyButton, &MainMenuController::OnPrivacyButtonClick);
    OnClick(v->settingsButton, &MainMenuController::OnSettingsButtonClick);
    OnValueChanged(v->soundButton, &MainMenuController::OnSoundButtonClick);
}

void MainMenuController::OnModsButtonClick() {
    soundsManager->PlayClick();
    windowsManager->ShowModsScreen();
}

void MainMenuController::OnInstructionsButtonClick() {
    soundsManager->PlayClick();
    windowsManager->ShowInstructionScreen();
}

void MainMenuController::OnPrivacyButtonClick() {
    soundsManager->PlayClick();
    windowsManager->ShowPolicyScreen();
}

void MainMenuController::OnSettingsButtonClick() {
    soundsManager->PlayClick();
    windowsManager->ShowSettingsPopup();
}

void MainMenuController::OnSoundButtonClick(bool isOn) {
    // The flag first, so switching on is confirmed by a click and switching off is silent.
    SoundsManager::SetIsSoundOn(isOn);
    soundsManager->PlayClick();
}

}  // namespace Vantor::UI::MainMenu
