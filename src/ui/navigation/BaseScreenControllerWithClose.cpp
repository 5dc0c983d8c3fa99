#include "ui/navigation/BaseScreenControllerWithClose.h"

#include "ads/AdsManager.h"
#include "app/SoundsManager.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "ui/navigation/BaseScreenViewWithClose.h"

namespace Vantor::UI {

void BaseScreenControllerWithClose::OnCreate() {
    BaseScreenController::OnCreate();
    currentView = dynamic_cast<BaseScreenViewWithClose*>(view);
}

void BaseScreenControllerWithClose::Enabled() {
    Subscribe();
    if (currentView && currentView->CloseButton())
        currentView->CloseButton()->onClick.AddListener(
            this, &BaseScreenControllerWithClose::OnCloseEvent);
}

void BaseScreenControllerWithClose::Disabled() {
    // Every listener goes, also those other code added.
    if (currentView && currentView->CloseButton())
        currentView->CloseButton()->onClick.RemoveAllListeners();
    Unsubscribe();
}

void BaseScreenControllerWithClose::OnCloseEvent() {
    soundsManager->PlayClick();
    // The ads manager may call back inside this call; the going back always waits for the main
    // loop's next dispatcher turn.
    adsManager->ShowAdmobInterstitial(
        [this] { Engine::Runtime::Current().Dispatcher().Enqueue(GoBackJob()); });
}

}  // namespace Vantor::UI
