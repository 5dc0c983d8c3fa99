#include "ui/navigation/WindowsManager.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>

#include "ads/AdsManager.h"
#include "app/AppCore.h"
#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/Dispatcher.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneLoader.h"
#include "engine/ui/ScrollRect.h"
#include "installer/MinecraftPlugin.h"
#include "platform/ILocalization.h"
#include "platform/IUrlOpener.h"
#include "ui/navigation/BaseScreenController.h"
#include "ui/navigation/Interstitial.h"
#include "ui/navigation/UIPageController.h"
#include "ui/navigation/WindowsManagerView.h"
#include "ui/screens/consent/ConsentScreenController.h"
#include "ui/screens/help/HelpScreenController.h"
#include "ui/screens/install/InstallScreenController.h"
#include "ui/screens/install/InstallScreenResultController.h"
#include "ui/screens/language_popup/SettingsPageController.h"
#include "ui/screens/main_menu/MainMenuController.h"
#include "ui/screens/mod_description/AppDescriptionScreenController.h"
#include "ui/screens/privacy/PrivacyScreenController.h"
#include "ui/screens/universal_message/UniversalMessageController.h"
#include "ui/screens/versions_popup/VersionsPopupController.h"
#include "ui/screens/watch_ad/WatchAdScreenController.h"
#include "ui/widgets/ShownText.h"

namespace Vantor {

ENGINE_REGISTER_COMPONENT(WindowsManager);
ENGINE_REGISTER_SERVICE(WindowsManager);

void WindowsManager::Inject(Engine::Injector& in) {
    in.Field("appCore", appCore);
    in.Field("runtime", runtime);
    in.Field("adsManager", adsManager);
    in.Field("pageController", pageController);
    in.Field("localization", localization);
    in.OptionalField("urlOpener", urlOpener);  // none: links report that no browser is there
}

void WindowsManager::OnCreate() {
    view = GetComponent<UI::WindowsManagerView>();
    if (!view) Engine::Log::Error("WindowsManager: no WindowsManagerView on " + Object().Path());
    savingEnded = appCore->onSavingEnded.AddListener(
        [this](bool saved, const std::string& failureKey) { HideSavingPopup(saved, failureKey); });
}

void WindowsManager::OnFirstFrame() {
    auto* menu = Screen<UI::MainMenu::MainMenuController>();
    if (auto* page = menu ? menu->GetPage() : nullptr) pageController->Show(page);
}

const std::vector<UI::BaseScreenController*>& WindowsManager::Screens(bool refresh) {
    if (screensFound && !refresh) return screens;
    screensFound = true;
    screens.clear();
    for (Engine::GameObject* root : Object().GetScene().Roots())
        for (auto* c : root->GetComponentsInChildren<UI::BaseScreenController>(true))
            screens.push_back(c);
    return screens;
}

UI::BaseScreenController* WindowsManager::Screen(std::string_view id) {
    for (bool refresh : {false, true})
        for (auto* c : Screens(refresh))
            if (c->Object().Name() == id) return c;
    Engine::Log::Error("WindowsManager: the scene has no screen " + std::string(id));
    return nullptr;
}

UI::BaseScreenController* WindowsManager::ScreenOfType(IsA isA, std::string_view typeName) {
    for (bool refresh : {false, true}) {
        UI::BaseScreenController* found = nullptr;
        for (auto* c : Screens(refresh)) {
            if (!isA(*c)) continue;
            if (found) {
                Engine::Log::Error("WindowsManager: the scene has several " +
                                   std::string(typeName) + " screens; open one by its id");
                return nullptr;
            }
            found = c;
        }
        if (found) return found;
    }
    Engine::Log::Error("WindowsManager: the scene has no " + std::string(typeName) + " screen");
    return nullptr;
}

UI::BaseScreenController* WindowsManager::Show(std::string_view id) {
    auto* s = Screen(id);
    if (s) s->ShowThis(false);
    return s;
}

void WindowsManager::ShowMainScreen() {
    if (auto* s = Screen<UI::MainMenu::MainMenuController>()) s->ShowThis(false);
}

void WindowsManager::HideMainScreen() {
    if (auto* s = Screen<UI::MainMenu::MainMenuController>()) s->HideThis();
}

void WindowsManager::ShowModsScreen() {
    if (auto* s = Screen("ModList")) s->ShowThis(false);
}

void WindowsManager::HideModsScreen() {
    if (auto* s = Screen("ModList")) s->HideThis();
}

UI::AppDescriptionScreen::AppDescriptionScreenController* WindowsManager::DescriptionScreen(
    int id) {
    if (!view || id < 0) return nullptr;
    auto& authored = view->appDescriptionScreens;
    if (id < static_cast<int>(authored.size()) && authored[id]) return authored[id];
    // Not authored: made from the scene's description screen template on first showing.
    if (view->appDescriptionTemplate.empty() || !appCore) return nullptr;
    const auto& catalogue = appCore->Catalogue();
    if (size_t(id) >= catalogue.Count()) return nullptr;
    const ModDescription& mod = catalogue.GetByID(id);
    std::map<std::string, std::string> params{
        {"k", std::to_string(id)}, {"title", mod.title}, {"picture", appCore->PictureOf(id)}};
    // p1, p2, ...: the template uses as many as it shows; missing paragraphs are empty. A
    // remote add-on's are keys its catalogue answers.
    bool remote = catalogue.Remote(id) != nullptr;
    for (size_t i = 0; i < std::max<size_t>(mod.paragraphs.size(), kTemplateParagraphs); ++i)
        params["p" + std::to_string(i + 1)] =
            remote ? mod.title + "." + std::to_string(i + 1)
                   : i < mod.paragraphs.size() ? mod.paragraphs[i] : "";
    Engine::GameObject* made = nullptr;
    try {
        made = Engine::InstantiateTemplate(Object().GetScene(), view->appDescriptionTemplate,
                                           params, view->appDescriptionParent);
    } catch (const Engine::SceneLoadError& e) {
        Engine::Log::Error("Description screen " + std::to_string(id) + " not made: " + e.what());
        return nullptr;
    }
    auto* screen =
        made ? made->GetComponent<UI::AppDescriptionScreen::AppDescriptionScreenController>()
             : nullptr;
    if (!screen) {
        Engine::Log::Error("Description screen " + std::to_string(id) + " not made: template '" +
                           view->appDescriptionTemplate +
                           "' has no AppDescriptionScreenController");
        if (made) made->Destroy();
        return nullptr;
    }
    if (id >= static_cast<int>(authored.size())) authored.resize(id + 1, nullptr);
    authored[id] = screen;
    return screen;
}

void WindowsManager::ShowAppDescriptionScreen(int id) {
    auto* screen = DescriptionScreen(id);
    if (!screen) {
        Engine::Log::Error("Unknown description screen ID -> " + std::to_string(id));
        return;
    }
    screen->ShowThis(false);
    lastAppDescrScreen = screen;
}

void WindowsManager::HideAppDescriptionScreen() {
    pageController->Hide();
}

void WindowsManager::ShowInstallModScreen(int id) {
    if (lastAppDescrScreen) lastAppDescrScreen->HideThis();
    if (auto* s = Screen<UI::InstallScreen::InstallScreenController>()) {
        s->Initialize(id);
        s->ShowThis(false);
    }
}

void WindowsManager::HideInstallModScreen() {
    if (auto* s = Screen<UI::InstallScreen::InstallScreenController>()) s->HideThis();
}

void WindowsManager::ShowInstallModResultScreen() {
    ShowInstallModResultScreen(UI::InstallScreen::InstallResult::Done);
}

void WindowsManager::ShowInstallModResultScreen(UI::InstallScreen::InstallResult result,
                                                const std::string& gameFolder) {
    auto* s = Screen<UI::InstallScreen::InstallScreenResultController>();
    if (!s) return;
    s->SetResult(result, gameFolder);
    s->ShowThis(false);
}

void WindowsManager::ShowResultScreen(bool saveFailed) {
    ShowInstallModResultScreen(saveFailed ? UI::InstallScreen::InstallResult::NotSaved
                                          : UI::InstallScreen::InstallResult::Done);
}

void WindowsManager::HideInstallModResultScreen() {
    if (auto* s = Screen<UI::InstallScreen::InstallScreenResultController>()) s->HideThis();
}

bool WindowsManager::OpenLink(const std::string& url) {
    if (urlOpener && urlOpener->OpenURL(url)) return true;
    Engine::Log::Warning("No browser could open " + url);
    ShowUniversalMessage("msg_no_browser");
    return false;
}

void WindowsManager::ShowUniversalMessage(const std::string& localizedKey) {
    ShowUniversalMessageText(MessageText(localizedKey));
}

void WindowsManager::ShowUniversalMessageText(const std::string& text) {
    auto* s = Screen<UI::UniversalMessage::UniversalMessageController>();
    if (!s) return;
    s->SetMessage(text);
    s->ShowDirectly();
}

// "{folder}" in a message is the folder manual installs go to, named as the user knows it;
// "{file}" the name the last save got.
std::string WindowsManager::MessageText(const std::string& localizedKey) {
    std::string text = localization->GetLocalizedString("Translations", localizedKey);
    auto* plugin = MinecraftPlugin::Instance(Object().GetScene());
    // Each name is a call across the bridge: asked only when the text shows it.
    if (text.find("{file}") != std::string::npos)
        text = UI::WithValue(std::move(text), "file", plugin ? plugin->SavedFileName() : "");
    if (text.find("{folder}") == std::string::npos) return text;
    std::string folder = plugin ? plugin->SaveFolderName() : "";
    if (folder.empty())
        folder = localization->GetLocalizedString("Translations", "downloads_folder");
    return UI::WithValue(std::move(text), "folder", folder);
}

void WindowsManager::HideUniversalMessage() {
    if (auto* s = Screen<UI::UniversalMessage::UniversalMessageController>()) s->HideThis();
}

void WindowsManager::ShowConsentPage() {
    if (auto* s = Screen<UI::ConsentScreen::ConsentScreenController>()) s->ShowThis(true);
}

void WindowsManager::HideConsentPage() {
    if (auto* s = Screen<UI::ConsentScreen::ConsentScreenController>()) s->HideThis();
}

void WindowsManager::ShowPrivacyChoices() {
    if (auto* s = Screen<UI::ConsentScreen::ConsentScreenController>()) s->ShowChoices();
}

void WindowsManager::ShowPolicyScreen(Engine::Callback<> callback) {
    onPolicyScreenClose = std::move(callback);
    auto* s = Screen<UI::PrivacyScreen::PrivacyScreenController>();
    if (!s) return;
    if (auto* scroll = s->Object().GetComponentInChildren<Engine::UI::ScrollRect>(true))
        scroll->SetVerticalNormalizedPosition(1);
    s->ShowThis(false);
}

void WindowsManager::HidePolicyScreen(bool withCallback) {
    UI::CloseThroughInterstitial(*adsManager, runtime->Dispatcher(),
                                 [this, withCallback] { return AfterPolicyAdsJob(withCallback); });
}

Engine::Routine WindowsManager::AfterPolicyAdsJob(bool withCallback) {
    if (withCallback && onPolicyScreenClose) {
        auto callback = onPolicyScreenClose;
        callback();
        onPolicyScreenClose = nullptr;
    }
    if (auto* s = Screen<UI::PrivacyScreen::PrivacyScreenController>()) s->GoBack();
    co_await Engine::NextFrame();
}

void WindowsManager::ShowInstructionScreen() {
    if (auto* s = Screen<UI::HelpScreen::HelpScreenController>()) s->ShowThis(false);
}

void WindowsManager::HideInstructionScreen(bool withAds) {
    if (!withAds) {
        GoAfterHelpScreen();
        return;
    }
    adsManager->ShowAdmobInterstitial(
        [this] { runtime->Dispatcher().Enqueue([this] { GoAfterHelpScreen(); }); });
}

void WindowsManager::GoAfterHelpScreen() {
    if (auto* s = Screen<UI::HelpScreen::HelpScreenController>()) s->HideThis([s] { s->GoBack(); });
}

void WindowsManager::HidePrevious() {
    pageController->Hide();
}

void WindowsManager::ShowSavingPopup() {
    if (auto* s = Screen("SavingPopup")) s->ShowDirectly();
}

void WindowsManager::HideSavingPopup(bool saved, const std::string& failureKey) {
    if (auto* s = Screen("SavingPopup")) s->HideThis();
    ShowResultScreen(!saved);
    ShowUniversalMessage(saved ? "file_saved" : failureKey);
}

void WindowsManager::ShowVersionsPopup(int id) {
    if (auto* s = Screen<UI::VersionsPopup::VersionsPopupController>()) s->Show(id);
}

void WindowsManager::HideVersionsPopup() {
    adsManager->ShowAdmobInterstitial([this] {
        runtime->Dispatcher().Enqueue([this] {
            if (auto* s = Screen<UI::VersionsPopup::VersionsPopupController>())
                s->HideThis([s] { s->GoBack(); });
        });
    });
}

void WindowsManager::ShowWatchAdPopup(Engine::Callback<> shownCallback,
                                      Engine::Callback<> closedCallback) {
    if (auto* s = Screen<UI::WatchAdScreen::WatchAdScreenController>())
        s->Show(std::move(shownCallback), std::move(closedCallback));
}

void WindowsManager::HideWatchAdPopup() {
    if (auto* s = Screen<UI::WatchAdScreen::WatchAdScreenController>()) s->GoBack();
}

void WindowsManager::ShowSettingsPopup() {
    auto* s = Screen<UI::LanguagePopup::SettingsPageController>();
    if (!s) return;
    s->ShowThis(false);
    s->UpdatePopup();
}

void WindowsManager::HideSettingsPopup() {
    if (auto* s = Screen<UI::LanguagePopup::SettingsPageController>()) s->HideThis();
}

}  // namespace Vantor
