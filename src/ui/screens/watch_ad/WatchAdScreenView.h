#pragma once
// The watch-ad popup's widgets: yes and no.
#include "ui/navigation/BaseScreenView.h"

namespace Vantor::UI::WatchAdScreen {

class WatchAdScreenView : public Vantor::UI::BaseScreenView {
public:
    Widget<Engine::UI::Button> yesButton{this, "yesButton"};
    Widget<Engine::UI::Button> noButton{this, "noButton"};
};

}  // namespace Vantor::UI::WatchAdScreen
