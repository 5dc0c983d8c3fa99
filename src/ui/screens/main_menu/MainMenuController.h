#pragma once
// The hub screen: opens the mod list, help, privacy policy and language popup, and switches the
// click sound on and off for this run.
#include "ui/navigation/ScreenController.h"
#include "ui/screens/main_menu/MainMenuView.h"

namespace Vantor::UI::MainMenu {

class MainMenuController : public Vantor::UI::ScreenController<MainMenuView> {
public:
    void OnFirstFrame() override;

protected:
    void Subscribe() override;

private:
    void OnModsButtonClick();
    void OnInstructionsButtonClick();
    void OnPrivacyButtonClick();
    void OnSettingsButtonClick();
    void OnSoundButtonClick(bool isOn);
};

}  // namespace Vantor::UI::MainMenu
