#pragma once
// The help (instructions) screen's widgets: the close button and the privacy policy button.
#include "ui/navigation/BaseScreenViewWithClose.h"

namespace Vantor::UI::HelpScreen {

class HelpScreenView : public Vantor::UI::BaseScreenViewWithClose {
public:
    void Fields(Engine::FieldVisitor& v) override;
    Engine::UI::Button* PolicyBtn() const { return policyBtn; }

private:
    Engine::UI::Button* policyBtn = nullptr;
};

}  // namespace Vantor::UI::HelpScreen
