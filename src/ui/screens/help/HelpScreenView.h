#pragma once
// The help (instructions) screen's widgets: the close button and the privacy policy button.
#include "ui/navigation/BaseScreenViewWithClose.h"

namespace Vantor::UI::HelpScreen {

class HelpScreenView : public Vantor::UI::BaseScreenViewWithClose {
public:
    Widget<Engine::UI::Button> policyBtn{this, "policyBtn"};
};

}  // namespace Vantor::UI::HelpScreen
