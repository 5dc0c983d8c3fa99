#pragma once
// A screen with a close button: while active, the button runs OnCloseEvent, the close sequence
// (click, interstitial, then back to the page this screen covered at the end of a later frame).
#include "ui/navigation/BaseScreenController.h"

namespace Vantor::UI {

class BaseScreenViewWithClose;

class BaseScreenControllerWithClose : public BaseScreenController {
public:
    void OnCreate() override;
    virtual void OnCloseEvent();

protected:
    void Enabled() override;
    void Disabled() override;

    BaseScreenViewWithClose* currentView = nullptr;
};

}  // namespace Vantor::UI
