#include "ui/screens/versions_popup/VersionsPopupController.h"

#include "app/SoundsManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/ILocalization.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/screens/versions_popup/VersionsPopupView.h"

namespace Vantor::UI::VersionsPopup {

ENGINE_REGISTER_COMPONENT(VersionsPopupController);

void VersionsPopupController::Inject(Engine::Injector& in) {
    ScreenController::Inject(in);
    in.Field("localization", localization);
}

void VersionsPopupController::Show(int id) {
    std::string text = localization->GetLocalizedString("Translations", VersionsKey(id));
    // The text is set before the popup's object is first active.
    if (auto* v = ScreenView(); v && v->versionsText) v->versionsText->SetText(text);
    ScreenController::ShowThis(false);
}

void VersionsPopupController::Subscribe() {
    if (auto* v = ScreenView())
        OnClick(v->instructionBtn, &VersionsPopupController::OnInstructionButtonClick);
}

void VersionsPopupController::OnInstructionButtonClick() {
    soundsManager->PlayClick();
    windowsManager->ShowInstructionScreen();
}

void VersionsPopupController::OnCloseEvent() {
    soundsManager->PlayClick();
    windowsManager->HideVersionsPopup();
}

}  // namespace Vantor::UI::VersionsPopup
