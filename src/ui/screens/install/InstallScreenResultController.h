#pragma once
// The page after an install: back, back to the mods (lands on the main menu) and rate us.
#include <string>

#include "engine/Routine.h"
#include "ui/screens/install/InstallResult.h"
#include "ui/screens/install/InstallScreenBaseController.h"

namespace Vantor::UI::InstallScreen {

class InstallResultScreenView;

class InstallScreenResultController : public InstallScreenBaseController {
public:
    void OnCreate() override;
    // Title, text and badge for how the install ended.
    void SetResult(InstallResult result);
    // SetResult(NotSaved) or SetResult(Done).
    void SetSaveFailed(bool failed) {
        SetResult(failed ? InstallResult::NotSaved : InstallResult::Done);
    }

protected:
    void Subscribe() override;
    void Unsubscribe() override;
    Engine::Routine BackToModsJob();

private:
    void OnBackToModsButtonClick();

    InstallResultScreenView* ResultView();

    InstallResultScreenView* currentView = nullptr;
    // The scene's own keys, for going back from the failure texts.
    std::string titleKey;
    std::string textKey;
};

}  // namespace Vantor::UI::InstallScreen
