#pragma once
// The part of the view that the install screen and the install result screen share.
#include "ui/navigation/BaseScreenView.h"

namespace Engine::UI {
class Button;
}

namespace Vantor::UI::InstallScreen {

class InstallScreenViewBase : public Vantor::UI::BaseScreenView {
public:
    void Fields(Engine::FieldVisitor& v) override;

    Engine::UI::Button* BackButton() const { return backButton; }
    Engine::UI::Button* RateUsButton() const { return rateUsButton; }

protected:
    Engine::UI::Button* backButton = nullptr;
    Engine::UI::Button* rateUsButton = nullptr;
};

}  // namespace Vantor::UI::InstallScreen
