#pragma once
// The versions popup's widgets: the versions text and the instructions button.
#include "engine/ui/Text.h"
#include "ui/navigation/BaseScreenViewWithHeader.h"

namespace Vantor::UI::VersionsPopup {

class VersionsPopupView : public Vantor::UI::BaseScreenViewWithHeader {
public:
    Widget<Engine::UI::Text> versionsText{this, "versionsText"};
    Widget<Engine::UI::Button> instructionBtn{this, "instructionBtn"};
};

}  // namespace Vantor::UI::VersionsPopup
