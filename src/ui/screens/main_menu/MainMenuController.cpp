#include "ui/screens/main_menu/MainMenuController.h"

#include "app/SoundsManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/screens/main_menu/MainMenuView.h"

namespace Vantor::UI::MainMenu {

void MainMenuController::OnCreate() {
    BaseScreenController::OnCreate();
    currentView = dynamic_cast<MainMenuView*>(view);
}

void MainMenuController::OnFirstFrame() {
    BaseScreenController::OnFirstFrame();
    if (currentView && currentView->SoundButton())
        currentView->SoundButton()->SetIsOn(SoundsManager::IsSoundOn());
}

void MainMenuController::Subscribe() {
    BaseScreenController::Subscribe();
    if (!currentView) return;
    if (auto* b = currentView->ModsButton())
        b->onClick.AddListener(this, &MainMenuController::OnModsButtonClick);
    if (auto* b = currentView->InstructionsButton())
        b->onClick.AddListener(this, &MainMenuController::OnInstructionsButtonClick);
    if (auto* b = currentView->PrivacyButton())
        b->onClick.AddListener(this, &MainMenuController::OnPrivacyButtonClick);
    if (auto* b = currentView->SettingsButton())
        b->onClick.AddListener(this, &MainMenuController::OnSettingsButtonClick);
    if (auto* t = currentView->SoundButton())
        t->onValueChanged.AddListener(this, &MainMenuController::OnSoundButtonClick);
}

void MainMenuController::Unsubscribe() {
    if (currentView) {
        if (auto* b = currentView->ModsButton())
            b->onClick.RemoveListener(this, &MainMenuController::OnModsButtonClick);
        if (auto* b = currentView->InstructionsButton())
            b->onClick.RemoveListener(this, &MainMenuController::OnInstructionsButtonClick);
        if (auto* b = currentView->PrivacyButton())
            b->onClick.RemoveListener(this, &MainMenuController::OnPrivacyButtonClick);
        if (auto* b = currentView->SettingsButton())
            b->onClick.RemoveListener(this, &MainMenuController::OnSettingsButtonClick);
        if (auto* t = currentView->SoundButton())
            t->onValueChanged.RemoveListener(this, &MainMenuController::OnSoundButtonClick);
    }
    BaseScreenController::Unsubscribe();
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
