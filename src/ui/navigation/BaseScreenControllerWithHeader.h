#pragma once
// A screen with a header: the close button of BaseScreenControllerWithClose plus a settings
// button that opens the language popup.
#include "ui/navigation/BaseScreenControllerWithClose.h"
#include "ui/navigation/BaseScreenViewWithHeader.h"

namespace Vantor::UI {

class BaseScreenControllerWithHeader
    : public ScreenController<BaseScreenViewWithHeader, BaseScreenControllerWithClose> {
protected:
    void Enabled() override;
    virtual void ShowSettingsScreen();
};

}  // namespace Vantor::UI
