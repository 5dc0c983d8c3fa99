#pragma once
// The hub screen: opens the mod list, help, privacy policy and language popup, and switches the
// click sound on and off for this run.
#include "ui/navigation/BaseScreenController.h"

namespace Vantor::UI::MainMenu {

class MainMenuView;

class MainMenuController : public Vantor::UI::BaseScreenController {
public:
    void OnCreate() override;
    void OnFirstFrame() override;

protected:
    void Subscribe() override;
    void Unsubscribe() override;

private:
    void OnModsButtonClick();
    void OnInstructionsButtonClick();
    void OnPrivacyButtonClick();
    void OnSettingsButtonClick();
    void OnSoundButtonClick(bool isOn);

    MainMenuView* currentView = nullptr;
};

}  // namespace Vantor::UI::MainMenu
