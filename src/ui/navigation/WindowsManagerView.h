#pragma once
// The screen register of the window manager: a reference to every screen controller of the
// scene, set in the scene file.
#include <string>
#include <vector>

#include "engine/Component.h"

namespace Vantor::UI {
class BaseScreenController;
namespace MainMenu {
class MainMenuController;
}
namespace ConsentScreen {
class ConsentScreenController;
}
namespace AppDescriptionScreen {
class AppDescriptionScreenController;
}
namespace WatchAdScreen {
class WatchAdScreenController;
}
namespace VersionsPopup {
class VersionsPopupController;
}
namespace InstallScreen {
class InstallScreenController;
class InstallScreenResultController;
}  // namespace InstallScreen
namespace UniversalMessage {
class UniversalMessageController;
}
namespace LanguagePopup {
class SettingsPageController;
}

class WindowsManagerView : public Engine::Component {
public:
    void Fields(Engine::FieldVisitor& v) override;

    MainMenu::MainMenuController* MainScreenController() const { return menuScreenController; }
    BaseScreenController* PrivacyPolicyScreenController() const {
        return privacyPolicyScreenController;
    }
    ConsentScreen::ConsentScreenController* ConsentScreenController() const {
        return consentScreenController;
    }
    BaseScreenController* ModSelectionScreenController() const {
        return modSelectionScreemController;
    }
    const std::vector<AppDescriptionScreen::AppDescriptionScreenController*>&
    AppDescriptionScreens() const {
        return appDescriptionScreens;
    }
    WatchAdScreen::WatchAdScreenController* WatchAdScreenController() const {
        return watchAdScreenController;
    }
    VersionsPopup::VersionsPopupController* VersionsPopupController() const {
        return versionsPopupController;
    }
    BaseScreenController* HelpScreenController() const { return helpScreenController; }
    BaseScreenController* SavingScreenController() const { return savingScreenController; }
    InstallScreen::InstallScreenController* InstallModScreenController() const {
        return installModScreenController;
    }
    InstallScreen::InstallScreenResultController* InstallModResultScreenController() const {
        return installModResultScreenController;
    }
    UniversalMessage::UniversalMessageController* UniversalMessageController() const {
        return universalMessageController;
    }
    LanguagePopup::SettingsPageController* LanguagePopupController() const {
        return languagePopupController;
    }

    MainMenu::MainMenuController* menuScreenController = nullptr;
    BaseScreenController* privacyPolicyScreenController = nullptr;
    ConsentScreen::ConsentScreenController* consentScreenController = nullptr;
    BaseScreenController* modSelectionScreemController = nullptr;
    // Authored description screens by mod id; ids past the list (or null) are made from
    // `appDescriptionTemplate` under `appDescriptionParent` when first shown, and added.
    std::vector<AppDescriptionScreen::AppDescriptionScreenController*> appDescriptionScreens;
    std::string appDescriptionTemplate;
    Engine::GameObject* appDescriptionParent = nullptr;
    WatchAdScreen::WatchAdScreenController* watchAdScreenController = nullptr;
    VersionsPopup::VersionsPopupController* versionsPopupController = nullptr;
    BaseScreenController* helpScreenController = nullptr;
    BaseScreenController* savingScreenController = nullptr;
    InstallScreen::InstallScreenController* installModScreenController = nullptr;
    InstallScreen::InstallScreenResultController* installModResultScreenController = nullptr;
    UniversalMessage::UniversalMessageController* universalMessageController = nullptr;
    LanguagePopup::SettingsPageController* languagePopupController = nullptr;
};

}  // namespace Vantor::UI
