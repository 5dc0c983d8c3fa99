#pragma once
// The privacy policy: a long scrolling text, re-laid out and scrolled to the top on every show.
// Accept lands on the main menu; close goes back to the page the policy covered.
#include "engine/Routine.h"
#include "ui/navigation/BaseScreenControllerWithHeader.h"
#include "ui/screens/privacy/PrivacyScreenView.h"

namespace Vantor::UI::PrivacyScreen {

class PrivacyScreenController
    : public ScreenController<PrivacyScreenView, Vantor::UI::BaseScreenControllerWithHeader> {
public:
    void ShowThis(bool withoutHide = false) override;

protected:
    void Subscribe() override;

private:
    void OnAcceptButtonClick();
    void UpdateLayout();
    Engine::Routine UpdateLayoutInternal();
};

}  // namespace Vantor::UI::PrivacyScreen
