#include "ui/navigation/BaseScreenControllerWithClose.h"

#include "app/SoundsManager.h"
#include "engine/ui/Button.h"

namespace Vantor::UI {

void BaseScreenControllerWithClose::Enabled() {
    Subscribe();
    if (auto* v = ScreenView())
        OnClick(v->CloseButton(), &BaseScreenControllerWithClose::OnCloseEvent);
}

void BaseScreenControllerWithClose::Disabled() {
    // Every listener goes, also those other code added.
    if (auto* v = ScreenView(); v && v->CloseButton())
        v->CloseButton()->onClick.RemoveAllListeners();
    ScreenController::Disabled();
}

void BaseScreenControllerWithClose::OnCloseEvent() {
    soundsManager->PlayClick();
    CloseThroughInterstitial();
}

}  // namespace Vantor::UI
