#include "ui/navigation/BaseScreenControllerWithHeader.h"

#include "app/SoundsManager.h"
#include "engine/ui/Button.h"
#include "ui/navigation/WindowsManager.h"

namespace Vantor::UI {

void BaseScreenControllerWithHeader::Enabled() {
    BaseScreenControllerWithClose::Enabled();
    if (auto* v = ScreenView())
        OnClick(v->SettingsButton(), &BaseScreenControllerWithHeader::ShowSettingsScreen);
}

void BaseScreenControllerWithHeader::ShowSettingsScreen() {
    soundsManager->PlayClick();
    windowsManager->ShowSettingsPopup();
}

}  // namespace Vantor::UI
