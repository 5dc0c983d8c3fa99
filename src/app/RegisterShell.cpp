#include "app/RegisterShell.h"

#include "app/AppCore.h"
#include "app/AudioSource.h"
#include "app/GameInstaller.h"
#include "app/SoundsManager.h"
#include "engine/ComponentRegistry.h"
#include "ui/navigation/BaseScreen.h"
#include "ui/navigation/BaseScreenControllerWithHeader.h"
#include "ui/navigation/BaseScreenViewWithHeader.h"
#include "ui/navigation/UIPage.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/navigation/WindowsManagerView.h"
#include "ui/screens/help/HelpScreenController.h"
#include "ui/screens/help/HelpScreenView.h"
#include "ui/screens/language_popup/PaginItem.h"
#include "ui/screens/language_popup/PaginationBar.h"
#include "ui/screens/language_popup/SettingsPageController.h"
#include "ui/screens/language_popup/SettingsPageView.h"
#include "ui/screens/main_menu/MainMenuController.h"
#include "ui/screens/main_menu/MainMenuView.h"
#include "ui/screens/mod_description/AppDescriptionScreenController.h"
#include "ui/screens/mod_description/AppDescriptionScreenView.h"
#include "ui/screens/mod_list/ModListFilter.h"
#include "ui/screens/mod_list/ModListItems.h"
#include "ui/screens/mod_list/ModSelectScrollViewItem.h"
#include "ui/screens/privacy/PrivacyScreenController.h"
#include "ui/screens/privacy/PrivacyScreenView.h"
#include "ui/screens/universal_message/UniversalMessageController.h"
#include "ui/screens/universal_message/UniversalMessageView.h"
#include "ui/screens/versions_popup/VersionsPopupController.h"
#include "ui/screens/versions_popup/VersionsPopupView.h"
#include "ui/screens/watch_ad/WatchAdScreenController.h"
#include "ui/screens/watch_ad/WatchAdScreenView.h"
#include "ui/widgets/LocalizedText.h"

namespace Vantor {

void RegisterShellComponents() {
    auto& r = Engine::ComponentRegistry::Instance();
    r.Register<GameInstaller>("GameInstaller");
    r.Register<Core::AppCore>("AppCore");
    r.Register<AudioSource>("AudioSource");
    r.Register<SoundsManager>("SoundsManager");
    r.Register<WindowsManager>("WindowsManager");
    r.Register<UI::WindowsManagerView>("WindowsManagerView");
    r.Register<BaseScreen>("BaseScreen");
    r.Register<UI::UIPage>("UIPage");
    // Plain screens (the mod list, the saving popup) use the framework's classes as they are.
    r.Register<UI::BaseScreenController>("BaseScreenController");
    r.Register<UI::BaseScreenView>("BaseScreenView");
    r.Register<UI::BaseScreenControllerWithClose>("BaseScreenControllerWithClose");
    r.Register<UI::BaseScreenViewWithClose>("BaseScreenViewWithClose");
    r.Register<UI::BaseScreenControllerWithHeader>("BaseScreenControllerWithHeader");
    r.Register<UI::BaseScreenViewWithHeader>("BaseScreenViewWithHeader");
    r.Register<UI::MainMenu::MainMenuController>("MainMenuController");
    r.Register<UI::MainMenu::MainMenuView>("MainMenuView");
    r.Register<UI::LanguagePopup::SettingsPageController>("SettingsPageController");
    r.Register<UI::LanguagePopup::SettingsPageView>("SettingsPageView");
    r.Register<UI::Items::PaginItem>("PaginItem");
    r.Register<UI::Items::PaginationBar>("PaginationBar");
    r.Register<UI::Items::ModSelectScrollViewItem>("ModSelectScrollViewItem");
    r.Register<UI::Items::ModListFilter>("ModListFilter");
    r.Register<UI::Items::ModListItems>("ModListItems");
    r.Register<UI::AppDescriptionScreen::AppDescriptionScreenController>(
        "AppDescriptionScreenController");
    r.Register<UI::AppDescriptionScreen::AppDescriptionScreenView>("AppDescriptionScreenView");
    r.Register<UI::VersionsPopup::VersionsPopupController>("VersionsPopupController");
    r.Register<UI::VersionsPopup::VersionsPopupView>("VersionsPopupView");
    r.Register<UI::WatchAdScreen::WatchAdScreenController>("WatchAdScreenController");
    r.Register<UI::WatchAdScreen::WatchAdScreenView>("WatchAdScreenView");
    r.Register<UI::PrivacyScreen::PrivacyScreenController>("PrivacyScreenController");
    r.Register<UI::PrivacyScreen::PrivacyScreenView>("PrivacyScreenView");
    r.Register<UI::HelpScreen::HelpScreenController>("HelpScreenController");
    r.Register<UI::HelpScreen::HelpScreenView>("HelpScreenView");
    r.Register<UI::UniversalMessage::UniversalMessageController>("UniversalMessageController");
    r.Register<UI::UniversalMessage::UniversalMessageView>("UniversalMessageView");
    r.Register<LocalizedText>("LocalizedText");
}

}  // namespace Vantor
