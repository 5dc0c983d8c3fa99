#include "ui/screens/universal_message/UniversalMessageController.h"

#include "app/SoundsManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/screens/universal_message/UniversalMessageView.h"

namespace Vantor::UI::UniversalMessage {

ENGINE_REGISTER_COMPONENT(UniversalMessageController);

void UniversalMessageController::SetMessage(const std::string& text) {
    // The message may be set before the popup's object was ever active.
    if (auto* v = ScreenView(); v && v->messageText) v->messageText->SetText(text);
}

void UniversalMessageController::Subscribe() {
    if (auto* v = ScreenView())
        OnClick(v->yesButton, &UniversalMessageController::OnYesButtonClick);
}

void UniversalMessageController::OnYesButtonClick() {
    soundsManager->PlayClick();
    windowsManager->HideUniversalMessage();
}

}  // namespace Vantor::UI::UniversalMessage
