#pragma once
// The one-button message popup's widgets.
#include "engine/ui/Text.h"
#include "ui/navigation/BaseScreenView.h"

namespace Vantor::UI::UniversalMessage {

class UniversalMessageView : public Vantor::UI::BaseScreenView {
public:
    Widget<Engine::UI::Text> messageText{this, "messageText"};
    Widget<Engine::UI::Button> yesButton{this, "yesButton"};
};

}  // namespace Vantor::UI::UniversalMessage
