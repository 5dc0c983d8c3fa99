#pragma once
// Back and rate-us buttons, shared by the install screen and the install result screen.
#include "ui/navigation/BaseScreenController.h"

namespace Vantor::UI::InstallScreen {

class InstallScreenViewBase;

class InstallScreenBaseController : public Vantor::UI::BaseScreenController {
public:
    void OnCreate() override;

protected:
    void Subscribe() override;
    void Unsubscribe() override;
    // Interstitial first, then back to the page this screen was shown over.
    virtual void OnBackButtonClick();
    void OnRateUsButtonClick();

    InstallScreenViewBase* currentView = nullptr;
};

}  // namespace Vantor::UI::InstallScreen
