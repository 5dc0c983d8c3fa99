#pragma once
// Static instructions on installing add-ons; closes through the window manager (interstitial,
// then back) and opens the privacy policy.
#include "ui/navigation/BaseScreenControllerWithClose.h"
#include "ui/screens/help/HelpScreenView.h"

namespace Vantor::UI::HelpScreen {

class HelpScreenController
    : public ScreenController<HelpScreenView, Vantor::UI::BaseScreenControllerWithClose> {
public:
    void OnCloseEvent() override;

protected:
    void Subscribe() override;

private:
    void OnPolicyButtonClick();
};

}  // namespace Vantor::UI::HelpScreen
