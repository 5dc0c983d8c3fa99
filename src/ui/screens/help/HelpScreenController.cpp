#include "ui/screens/help/HelpScreenController.h"

#include "app/SoundsManager.h"
#include "engine/ui/Button.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/screens/help/HelpScreenView.h"

namespace Vantor::UI::HelpScreen {

void HelpScreenController::OnCreate() {
    BaseScreenControllerWithClose::OnCreate();
    currentView = dynamic_cast<HelpScreenView*>(view);
}

void HelpScreenController::Subscribe() {
    BaseScreenControllerWithClose::Subscribe();
    if (currentView && currentView->PolicyBtn())
        currentView->PolicyBtn()->onClick.AddListener(this,
                                                      &HelpScreenController::OnPolicyButtonClick);
}

void HelpScreenController::Unsubscribe() {
    if (currentView && currentView->PolicyBtn())
        currentView->PolicyBtn()->onClick.RemoveListener(
            this, &HelpScreenController::OnPolicyButtonClick);
    BaseScreenControllerWithClose::Unsubscribe();
}

void HelpScreenController::OnCloseEvent() {
    soundsManager->PlayClick();
    windowsManager->HideInstructionScreen(true);
}

void HelpScreenController::OnPolicyButtonClick() {
    soundsManager->PlayClick();
    windowsManager->ShowPolicyScreen();
}

}  // namespace Vantor::UI::HelpScreen
