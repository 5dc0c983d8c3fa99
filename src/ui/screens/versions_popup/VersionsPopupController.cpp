#include "ui/screens/versions_popup/VersionsPopupController.h"

#include "app/SoundsManager.h"
#include "engine/Container.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/ILocalization.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/screens/versions_popup/VersionsPopupView.h"

namespace Vantor::UI::VersionsPopup {

void VersionsPopupController::Inject(Engine::Injector& in) {
    BaseScreenControllerWithHeader::Inject(in);
    in.Field("localization", localization);
}

void VersionsPopupController::OnCreate() {
    BaseScreenControllerWithHeader::OnCreate();
    currentView = dynamic_cast<VersionsPopupView*>(view);
}

VersionsPopupView* VersionsPopupController::CurrentView() {
    // The text is set before the popup's object is first active.
    if (!currentView) currentView = dynamic_cast<VersionsPopupView*>(View());
    return currentView;
}

void VersionsPopupController::Show(int id) {
    std::string text = localization->GetLocalizedString("Translations", VersionsKey(id));
    if (auto* v = CurrentView(); v && v->VersionsText()) v->VersionsText()->SetText(text);
    BaseScreenControllerWithHeader::ShowThis(false);
}

void VersionsPopupController::Subscribe() {
    BaseScreenControllerWithHeader::Subscribe();
    if (auto* v = CurrentView(); v && v->InstructionBtn())
        v->InstructionBtn()->onClick.AddListener(
            this, &VersionsPopupController::OnInstructionButtonClick);
}

void VersionsPopupController::Unsubscribe() {
    if (auto* v = CurrentView(); v && v->InstructionBtn())
        v->InstructionBtn()->onClick.RemoveListener(
            this, &VersionsPopupController::OnInstructionButtonClick);
    BaseScreenControllerWithHeader::Unsubscribe();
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
