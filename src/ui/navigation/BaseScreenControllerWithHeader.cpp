#include "ui/navigation/BaseScreenControllerWithHeader.h"

#include "app/SoundsManager.h"
#include "engine/ui/Button.h"
#include "ui/navigation/BaseScreenViewWithHeader.h"
#include "ui/navigation/WindowsManager.h"

namespace Vantor::UI {

void BaseScreenControllerWithHeader::OnCreate() {
    BaseScreenControllerWithClose::OnCreate();
    currentView = dynamic_cast<BaseScreenViewWithHeader*>(view);
}

void BaseScreenControllerWithHeader::Enabled() {
    BaseScreenControllerWithClose::Enabled();
    if (currentView && currentView->SettingsButton())
        currentView->SettingsButton()->onClick.AddListener(
            this, &BaseScreenControllerWithHeader::ShowSettingsScreen);
}

void BaseScreenControllerWithHeader::Disabled() {
    BaseScreenControllerWithClose::Disabled();
    if (currentView && currentView->SettingsButton())
        currentView->SettingsButton()->onClick.RemoveListener(
            this, &BaseScreenControllerWithHeader::ShowSettingsScreen);
}

void BaseScreenControllerWithHeader::ShowSettingsScreen() {
    soundsManager->PlayClick();
    windowsManager->ShowSettingsPopup();
}

}  // namespace Vantor::UI
