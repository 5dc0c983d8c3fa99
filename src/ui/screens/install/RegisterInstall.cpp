#include "ui/screens/install/RegisterInstall.h"

#include "engine/ComponentRegistry.h"
#include "ui/screens/age_selector/AgeSelector.h"
#include "ui/screens/age_selector/YearItem.h"
#include "ui/screens/consent/ConsentScreenController.h"
#include "ui/screens/consent/ConsentScreenView.h"
#include "ui/screens/install/InstallResultScreenView.h"
#include "ui/screens/install/InstallScreenController.h"
#include "ui/screens/install/InstallScreenResultController.h"
#include "ui/screens/install/InstallScreenView.h"
#include "ui/screens/loading/LoadingScreenController.h"
#include "ui/screens/loading/LoadingScreenView.h"

namespace Vantor {

void RegisterInstallComponents() {
    auto& r = Engine::ComponentRegistry::Instance();
    r.Register<UI::InstallScreen::InstallScreenView>("InstallScreenView");
    r.Register<UI::InstallScreen::InstallScreenController>("InstallScreenController");
    r.Register<UI::InstallScreen::InstallResultScreenView>("InstallResultScreenView");
    r.Register<UI::InstallScreen::InstallScreenResultController>("InstallScreenResultController");
    r.Register<UI::LoadingScreen::LoadingScreenView>("LoadingScreenView");
    r.Register<UI::LoadingScreen::LoadingScreenController>("LoadingScreenController");
    r.Register<UI::ConsentScreen::ConsentScreenView>("ConsentScreenView");
    r.Register<UI::ConsentScreen::ConsentScreenController>("ConsentScreenController");
    r.Register<AgeSelector>("AgeSelector");
    r.Register<YearItem>("YearItem");
}

}  // namespace Vantor
