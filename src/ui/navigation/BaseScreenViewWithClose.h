#pragma once
// A screen view with a close button (which may be left empty in the scene).
#include "ui/navigation/BaseScreenView.h"

namespace Vantor::UI {

class BaseScreenViewWithClose : public BaseScreenView {
public:
    Widget<Engine::UI::Button> closeButton{this, "closeButton"};
};

}  // namespace Vantor::UI
