#include "ui/screens/main_menu/MainMenuController.h"

#include "app/SoundsManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "ui/navigation/WindowsManager.h"

namespace Vantor::UI::MainMenu {

void MainMenuController::OnFirstFrame() {
    ScreenController::OnFirstFrame();
    if (auto* v = ScreenView(); v && v->SoundButton())
        v->SoundButton()->SetIsOn(SoundsManager::IsSoundOn());
}

void MainMenuController::Subscribe() {
    auto* v = ScreenView();
    if (!v) return;
    OnClick(v->ModsButton(), &MainMenuController::OnModsButtonClick);
    OnClick(v->InstructionsButton(), &MainMenuController::OnInstructionsButtonClick);
    OnClick(v->PrivacyButton(), &MainMenuController::OnPrivacyButtonClick);
    OnClick(v->SettingsButton(), &MainMenuController::OnSettingsButtonClick);
    OnValueChanged(v->SoundButton(), &MainMenuController::OnSoundButtonClick);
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
