#pragma once
// The watch-ad popup's widgets: yes and no.
#include "ui/navigation/BaseScreenView.h"

namespace Engine::UI {
class Button;
}

namespace Vantor::UI::WatchAdScreen {

class WatchAdScreenView : public Vantor::UI::BaseScreenView {
public:
    void Fields(Engine::FieldVisitor& v) override;

    Engine::UI::Button* YesButton() const { return yesButton; }
    Engine::UI::Button* NoButton() const { return noButton; }

private:
    Engine::UI::Button* yesButton = nullptr;
    Engine::UI::Button* noButton = nullptr;
};

}  // namespace Vantor::UI::WatchAdScreen
