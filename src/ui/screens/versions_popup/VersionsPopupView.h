#pragma once
// The versions popup's widgets: the versions text and the instructions button.
#include "ui/navigation/BaseScreenViewWithHeader.h"

namespace Engine::UI {
class Text;
}

namespace Vantor::UI::VersionsPopup {

class VersionsPopupView : public Vantor::UI::BaseScreenViewWithHeader {
public:
    void Fields(Engine::FieldVisitor& v) override;

    Engine::UI::Text* VersionsText() const { return versionsText; }
    Engine::UI::Button* InstructionBtn() const { return instructionBtn; }

private:
    Engine::UI::Text* versionsText = nullptr;
    Engine::UI::Button* instructionBtn = nullptr;
};

}  // namespace Vantor::UI::VersionsPopup
