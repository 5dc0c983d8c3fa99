#pragma once
// A screen view with a header: close and settings buttons.
#include "ui/navigation/BaseScreenViewWithClose.h"

namespace Vantor::UI {

class BaseScreenViewWithHeader : public BaseScreenViewWithClose {
public:
    Widget<Engine::UI::Button> settingsButton{this, "settingsButton"};
};

}  // namespace Vantor::UI
