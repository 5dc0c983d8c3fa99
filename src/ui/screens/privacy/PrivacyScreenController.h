#pragma once
// The privacy policy: a long scrolling text, re-laid out and scrolled to the top on every show.
// Accept lands on the main menu; close goes back to the page the policy covered.
#include "engine/Routine.h"
#include "ui/navigation/BaseScreenControllerWithHeader.h"

namespace Vantor::UI::PrivacyScreen {

class PrivacyScreenView;

class PrivacyScreenController : public Vantor::UI::BaseScreenControllerWithHeader {
public:
    void OnCreate() override;
    void ShowThis(bool withoutHide = false) override;

protected:
    void Subscribe() override;
    void Unsubscribe() override;

private:
    void OnAcceptButtonClick();
    void UpdateLayout();
    Engine::Routine UpdateLayoutInternal();

    PrivacyScreenView* currentView = nullptr;
};

}  // namespace Vantor::UI::PrivacyScreen
