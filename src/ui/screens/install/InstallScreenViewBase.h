#pragma once
// The part of the view that the install screen and the install result screen share.
#include "ui/navigation/BaseScreenView.h"

namespace Vantor::UI::InstallScreen {

class InstallScreenViewBase : public Vantor::UI::BaseScreenView {
public:
    Widget<Engine::UI::Button> backButton{this, "backButton"};
    Widget<Engine::UI::Button> rateUsButton{this, "rateUsButton"};
};

}  // namespace Vantor::UI::InstallScreen
