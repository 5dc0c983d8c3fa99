#pragma once
// Back and rate-us buttons, shared by the install screen and the install result screen.
#include "ui/navigation/ScreenController.h"
#include "ui/screens/install/InstallScreenViewBase.h"

namespace Platform {
class IReviewService;
}

namespace Vantor::UI::InstallScreen {

class InstallScreenBaseController : public Vantor::UI::ScreenController<InstallScreenViewBase> {
public:
    void Inject(Engine::Injector& in) override;

protected:
    void Subscribe() override;
    // Interstitial first, then back to the page this screen was shown over.
    virtual void OnBackButtonClick();
    void OnRateUsButtonClick();

private:
    Platform::IReviewService* reviewService = nullptr;  // optional
};

}  // namespace Vantor::UI::InstallScreen
