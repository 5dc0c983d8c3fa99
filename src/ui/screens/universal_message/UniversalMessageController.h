#pragma once
// A one-button popup with one already localised text, shown directly over whatever is on
// screen (no page register, back target or banner change).
#include <string>

#include "ui/navigation/ScreenController.h"
#include "ui/screens/universal_message/UniversalMessageView.h"

namespace Vantor::UI::UniversalMessage {

class UniversalMessageController : public Vantor::UI::ScreenController<UniversalMessageView> {
public:
    void SetMessage(const std::string& text);

protected:
    void Subscribe() override;

private:
    void OnYesButtonClick();
};

}  // namespace Vantor::UI::UniversalMessage
