#pragma once
// Static instructions on installing add-ons; closes through the window manager (interstitial,
// then back) and opens the privacy policy.
#include "ui/navigation/BaseScreenControllerWithClose.h"

namespace Vantor::UI::HelpScreen {

class HelpScreenView;

class HelpScreenController : public Vantor::UI::BaseScreenControllerWithClose {
public:
    void OnCreate() override;
    void OnCloseEvent() override;

protected:
    void Subscribe() override;
    void Unsubscribe() override;

private:
    void OnPolicyButtonClick();

    HelpScreenView* currentView = nullptr;
};

}  // namespace Vantor::UI::HelpScreen
