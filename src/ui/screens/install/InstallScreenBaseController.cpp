#include "ui/screens/install/InstallScreenBaseController.h"

#include "app/SoundsManager.h"
#include "engine/Container.h"
#include "engine/ui/Button.h"
#include "review/ReviewRequester.h"

namespace Vantor::UI::InstallScreen {

void InstallScreenBaseController::Inject(Engine::Injector& in) {
    ScreenController::Inject(in);
    in.OptionalField("reviewService", reviewService);
}

void InstallScreenBaseController::Subscribe() {
    auto* v = ScreenView();
    if (!v) return;
    OnClick(v->backButton, &InstallScreenBaseController::OnBackButtonClick);
    OnClick(v->rateUsButton, &InstallScreenBaseController::OnRateUsButtonClick);
}

void InstallScreenBaseController::OnBackButtonClick() {
    soundsManager->PlayClick();
    CloseThroughInterstitial();
}

void InstallScreenBaseController::OnRateUsButtonClick() {
    soundsManager->PlayClick();
    Vantor::Core::Reviewer::ReviewRequester::RequestReview(reviewService);
}

}  // namespace Vantor::UI::InstallScreen
