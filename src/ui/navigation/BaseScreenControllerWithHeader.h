#pragma once
// A screen with a header: the close button of BaseScreenControllerWithClose plus a settings
// button that opens the language popup.
#include "ui/navigation/BaseScreenControllerWithClose.h"

namespace Vantor::UI {

class BaseScreenViewWithHeader;

class BaseScreenControllerWithHeader : public BaseScreenControllerWithClose {
public:
    void OnCreate() override;

protected:
    void Enabled() override;
    void Disabled() override;
    virtual void ShowSettingsScreen();

private:
    BaseScreenViewWithHeader* currentView = nullptr;
};

}  // namespace Vantor::UI
