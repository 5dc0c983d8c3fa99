#include "ui/screens/install/InstallScreenBaseController.h"

#include "ads/AdsManager.h"
#include "app/SoundsManager.h"
#include "engine/Dispatcher.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "review/ReviewRequester.h"
#include "ui/screens/install/InstallScreenViewBase.h"

namespace Vantor::UI::InstallScreen {

void InstallScreenBaseController::OnCreate() {
    BaseScreenController::OnCreate();
    currentView = dynamic_cast<InstallScreenViewBase*>(view);
}

void InstallScreenBaseController::Subscribe() {
    BaseScreenController::Subscribe();
    if (!currentView) return;
    if (auto* b = currentView->BackButton())
        b->onClick.AddListener(this, &InstallScreenBaseController::OnBackButtonClick);
    if (auto* b = currentView->RateUsButton())
        b->onClick.AddListener(this, &InstallScreenBaseController::OnRateUsButtonClick);
}

void InstallScreenBaseController::Unsubscribe() {
    if (currentView) {
        if (auto* b = currentView->BackButton())
            b->onClick.RemoveListener(this, &InstallScreenBaseController::OnBackButtonClick);
        if (auto* b = currentView->RateUsButton())
            b->onClick.RemoveListener(this, &InstallScreenBaseController::OnRateUsButtonClick);
    }
    BaseScreenController::Unsubscribe();
}

void InstallScreenBaseController::OnBackButtonClick() {
    soundsManager->PlayClick();
    // The page change waits for the dispatcher, whether the ad came or not.
    adsManager->ShowAdmobInterstitial(
        [this] { Engine::Runtime::Current().Dispatcher().Enqueue(GoBackJob()); });
}

void InstallScreenBaseController::OnRateUsButtonClick() {
    soundsManager->PlayClick();
    Vantor::Core::Reviewer::ReviewRequester::RequestReview();
}

}  // namespace Vantor::UI::InstallScreen
