#include "ui/screens/help/HelpScreenController.h"

#include "app/SoundsManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "ui/navigation/WindowsManager.h"

namespace Vantor::UI::HelpScreen {

ENGINE_REGISTER_COMPONENT(HelpScreenView);
ENGINE_REGISTER_COMPONENT(HelpScreenController);

void HelpScreenController::Subscribe() {
    if (auto* v = ScreenView()) OnClick(v->policyBtn, &HelpScreenController::OnPolicyButtonClick);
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
