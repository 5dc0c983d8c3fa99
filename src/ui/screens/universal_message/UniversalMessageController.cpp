#include "ui/screens/universal_message/UniversalMessageController.h"

#include "app/SoundsManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/screens/universal_message/UniversalMessageView.h"

namespace Vantor::UI::UniversalMessage {

void UniversalMessageController::OnCreate() {
    BaseScreenController::OnCreate();
    currentView = dynamic_cast<UniversalMessageView*>(view);
}

UniversalMessageView* UniversalMessageController::CurrentView() {
    // The message may be set before the popup's object was ever active.
    if (!currentView) currentView = dynamic_cast<UniversalMessageView*>(View());
    return currentView;
}

void UniversalMessageController::SetMessage(const std::string& text) {
    if (auto* v = CurrentView(); v && v->MessageText()) v->MessageText()->SetText(text);
}

void UniversalMessageController::Subscribe() {
    BaseScreenController::Subscribe();
    if (auto* v = CurrentView(); v && v->YesButton())
        v->YesButton()->onClick.AddListener(this, &UniversalMessageController::OnYesButtonClick);
}

void UniversalMessageController::Unsubscribe() {
    if (auto* v = CurrentView(); v && v->YesButton())
        v->YesButton()->onClick.RemoveListener(this, &UniversalMessageController::OnYesButtonClick);
    BaseScreenController::Unsubscribe();
}

void UniversalMessageController::OnYesButtonClick() {
    soundsManager->PlayClick();
    windowsManager->HideUniversalMessage();
}

}  // namespace Vantor::UI::UniversalMessage
