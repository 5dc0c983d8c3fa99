#pragma once
// The settings screen's widgets: the three text sizes, the reduced-motion switch, and the links
// to the privacy choices and the About page.
#include "engine/ui/Toggle.h"
#include "ui/navigation/BaseScreenViewWithClose.h"

namespace Vantor::UI::SettingsScreen {

class SettingsScreenView : public Vantor::UI::BaseScreenViewWithClose {
public:
    Widget<Engine::UI::Toggle> textSize0{this, "textSize0"};
    Widget<Engine::UI::Toggle> textSize1{this, "textSize1"};
    Widget<Engine::UI::Toggle> textSize2{this, "textSize2"};
    Widget<Engine::UI::Toggle> reducedMotionToggle{this, "reducedMotionToggle"};
    Widget<Engine::UI::Button> privacyChoicesButton{this, "privacyChoicesButton"};
};

}  // namespace Vantor::UI::SettingsScreen
