#pragma once
// The page after an install: back, back to the mods (lands on the main menu) and rate us.
#include "engine/Routine.h"
#include "ui/screens/install/InstallScreenBaseController.h"

namespace Vantor::UI::InstallScreen {

class InstallResultScreenView;

class InstallScreenResultController : public InstallScreenBaseController {
public:
    void OnCreate() override;

protected:
    void Subscribe() override;
    void Unsubscribe() override;
    Engine::Routine BackToModsJob();

private:
    void OnBackToModsButtonClick();

    InstallResultScreenView* currentView = nullptr;
};

}  // namespace Vantor::UI::InstallScreen
