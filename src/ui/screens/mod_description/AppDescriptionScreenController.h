#pragma once
// A mod's description screen: scrolled to the top and re-laid out whenever it becomes active;
// opens the versions popup, leads through the watch-ad popup to the install screen, and closes
// (after an interstitial) to the main menu.
#include "engine/Routine.h"
#include "ui/navigation/BaseScreenControllerWithHeader.h"

namespace Vantor::UI::AppDescriptionScreen {

class AppDescriptionScreenView;

class AppDescriptionScreenController : public Vantor::UI::BaseScreenControllerWithHeader {
public:
    void OnCreate() override;
    void OnCloseEvent() override;

protected:
    void Enabled() override;
    void Subscribe() override;
    void Unsubscribe() override;
    Engine::Routine GoBackJob() override;

private:
    Engine::Routine UpdateContentSizeFitter();
    void OnInstallButtonClick();
    void OnVersionsButtonClick();

    AppDescriptionScreenView* currentView = nullptr;
};

}  // namespace Vantor::UI::AppDescriptionScreen
