#pragma once
#include "ui/screens/install/InstallScreenViewBase.h"

namespace Vantor::UI::InstallScreen {

class InstallScreenView : public InstallScreenViewBase {
public:
    Widget<Engine::UI::Button> installModButton{this, "installModButton"};
    Widget<Engine::UI::Button> installModManuallyButton{this, "installModManuallyButton"};
    Widget<Engine::GameObject> subPage{this, "subPage"};
    // Covers the screen (and swallows taps) for the first seconds after each showing.
    Widget<Engine::GameObject> waitPage{this, "waitPage"};
};

}  // namespace Vantor::UI::InstallScreen
