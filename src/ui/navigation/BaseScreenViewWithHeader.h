#pragma once
// A screen view with a header: close and settings buttons.
#include "ui/navigation/BaseScreenViewWithClose.h"

namespace Vantor::UI {

class BaseScreenViewWithHeader : public BaseScreenViewWithClose {
public:
    void Fields(Engine::FieldVisitor& v) override;
    Engine::UI::Button* SettingsButton() const { return settingsButton; }

protected:
    Engine::UI::Button* settingsButton = nullptr;
};

}  // namespace Vantor::UI
