#pragma once
// A mod's description screen: scrolled to the top and re-laid out whenever it becomes active;
// opens the versions popup, leads through the watch-ad popup to the install screen, and closes
// (after an interstitial) to the main menu. When the game has the mod, it says so and offers to
// remove it, asking first.
#include "engine/Routine.h"
#include "ui/navigation/BaseScreenControllerWithHeader.h"
#include "ui/screens/mod_description/AppDescriptionScreenView.h"

namespace Vantor::Core {
class AppCore;
}

namespace Vantor::UI::AppDescriptionScreen {

class AppDescriptionScreenController
    : public ScreenController<AppDescriptionScreenView,
                              Vantor::UI::BaseScreenControllerWithHeader> {
public:
    void Inject(Engine::Injector& in) override;

protected:
    void Enabled() override;
    void Subscribe() override;
    Engine::Routine GoBackJob() override;

private:
    Engine::Routine UpdateContentSizeFitter();
    void OnInstallButtonClick();
    void OnVersionsButtonClick();
    // The mark and the remove button follow what the game has of the mod.
    void ShowGameState();
    void OnRemoveButtonClick();
    void OnRemoveYesButtonClick();
    void OnRemoveNoButtonClick();
    void SetConfirmShown(bool shown);

    Vantor::Core::AppCore* appCore = nullptr;
    bool removing = false;
};

}  // namespace Vantor::UI::AppDescriptionScreen
