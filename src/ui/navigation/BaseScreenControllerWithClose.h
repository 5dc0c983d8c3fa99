#pragma once
// A screen with a close button: while active, the button runs OnCloseEvent, the close sequence
// (click, interstitial, then back to the page this screen covered at the end of a later frame).
#include "ui/navigation/BaseScreenViewWithClose.h"
#include "ui/navigation/ScreenController.h"

namespace Vantor::UI {

class BaseScreenControllerWithClose : public ScreenController<BaseScreenViewWithClose> {
public:
    virtual void OnCloseEvent();

protected:
    void Enabled() override;
    void Disabled() override;
};

}  // namespace Vantor::UI
