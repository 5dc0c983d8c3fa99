#include "ui/navigation/BaseScreenControllerWithClose.h"

#include "app/SoundsManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/ui/Button.h"

namespace Vantor::UI {

ENGINE_REGISTER_COMPONENT(BaseScreenControllerWithClose);

void BaseScreenControllerWithClose::Enabled() {
    Subscribe();
    if (auto* v = ScreenView())
        OnClick(v->closeButton, &BaseScreenControllerWithClose::OnCloseEvent);
}

void BaseScreenControllerWithClose::Disabled() {
    // Every listener goes, also those other code added.
    if (auto* v = ScreenView(); v && v->closeButton) v->closeButton->onClick.RemoveAllListeners();
    ScreenController::Disabled();
}

void BaseScreenControllerWithClose::OnCloseEvent() {
    soundsManager->PlayClick();
    CloseThroughInterstitial();
}

}  // namespace Vantor::UI
