#pragma once
// The one-button message popup's widgets.
#include "ui/navigation/BaseScreenView.h"

namespace Engine::UI {
class Button;
class Text;
}  // namespace Engine::UI

namespace Vantor::UI::UniversalMessage {

class UniversalMessageView : public Vantor::UI::BaseScreenView {
public:
    void Fields(Engine::FieldVisitor& v) override;

    Engine::UI::Text* MessageText() const { return messageText; }
    Engine::UI::Button* YesButton() const { return yesButton; }

private:
    Engine::UI::Text* messageText = nullptr;
    Engine::UI::Button* yesButton = nullptr;
};

}  // namespace Vantor::UI::UniversalMessage
