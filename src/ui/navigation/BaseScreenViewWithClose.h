#pragma once
// A screen view with a close button (which may be left empty in the scene).
#include "ui/navigation/BaseScreenView.h"

namespace Engine::UI {
class Button;
}

namespace Vantor::UI {

class BaseScreenViewWithClose : public BaseScreenView {
public:
    void Fields(Engine::FieldVisitor& v) override;
    Engine::UI::Button* CloseButton() const { return closeButton; }

protected:
    Engine::UI::Button* closeButton = nullptr;
};

}  // namespace Vantor::UI
