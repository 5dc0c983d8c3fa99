#pragma once
// A one-button popup with one already localised text, shown directly over whatever is on
// screen (no page register, back target or banner change).
#include <string>

#include "ui/navigation/BaseScreenController.h"

namespace Vantor::UI::UniversalMessage {

class UniversalMessageView;

class UniversalMessageController : public Vantor::UI::BaseScreenController {
public:
    void OnCreate() override;
    void SetMessage(const std::string& text);

protected:
    void Subscribe() override;
    void Unsubscribe() override;

private:
    void OnYesButtonClick();
    UniversalMessageView* CurrentView();

    UniversalMessageView* currentView = nullptr;
};

}  // namespace Vantor::UI::UniversalMessage
