#pragma once
#include "ui/screens/install/InstallScreenViewBase.h"

namespace Vantor::UI::InstallScreen {

class InstallResultScreenView : public InstallScreenViewBase {
public:
    void Fields(Engine::FieldVisitor& v) override;

    Engine::UI::Button* BackToModsButton() const { return backToModsButton; }

private:
    Engine::UI::Button* backToModsButton = nullptr;
};

}  // namespace Vantor::UI::InstallScreen
