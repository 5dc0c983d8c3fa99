#include "ui/navigation/BaseScreenControllerWithHeader.h"

#include "app/SoundsManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "ui/navigation/WindowsManager.h"

namespace Vantor::UI {

ENGINE_REGISTER_COMPONENT(BaseScreenControllerWithHeader);

void BaseScreenControllerWithHeader::Enabled() {
    BaseScreenControllerWithClose::Enabled();
    if (auto* v = ScreenView())
        OnClick(v->settingsButton, &BaseScreenControllerWithHeader::ShowSettingsScreen);
}

void BaseScreenControllerWithHeader::ShowSettingsScreen() {
    soundsManager->PlayClick();
    windowsManager->ShowSettingsPopup();
}

}  // namespace Vantor::UI
