#include "ui/navigation/WindowsManager.h"

#include <algorithm>
#include <map>
#include <string>

#include "ads/AdsManager.h"
#include "app/AppCore.h"
#include "engine/Container.h"
#include "engine/Dispatcher.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneLoader.h"
#include "engine/ui/ScrollRect.h"
#include "platform/ILocalization.h"
#include "platform/IUrlOpener.h"
#include "ui/navigation/BaseScreenController.h"
#include "ui/navigation/Interstitial.h"
#include "ui/navigation/UIPageController.h"
#include "ui/navigation/WindowsManagerView.h"
#include "ui/screens/consent/ConsentScreenController.h"
#include "ui/screens/install/InstallScreenController.h"
#include "ui/screens/install/InstallScreenResultController.h"
#include "ui/screens/language_popup/SettingsPageController.h"
#include "ui/screens/main_menu/MainMenuController.h"
#include "ui/screens/mod_description/AppDescriptionScreenController.h"
#include "ui/screens/universal_message/UniversalMessageController.h"
#include "ui/screens/versions_popup/VersionsPopupController.h"
#include "ui/screens/watch_ad/WatchAdScreenController.h"

namespace Vantor {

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
    if (!view) {
        Engine::Log::Error("WindowsManager: no WindowsManagerView on " + Object().Path());
        return;
    }
    if (auto* privacy = view->PrivacyPolicyScreenController())
        policyScrollRect = privacy->Object().GetComponentInChildren<Engine::UI::ScrollRect>(true);
}

void WindowsManager::OnFirstFrame() {
    auto* menu = Screen(view ? view->MainScreenController() : nullptr, "menuScreenController");
    if (auto* page = menu ? menu->GetPage() : nullptr) pageController->Show(page);
}

template <class T>
T* WindowsManager::Screen(T* controller, const char* field) const {
    if (!controller) Engine::Log::Error(std::string("WindowsManager: the scene sets no ") + field);
    return controller;
}

#define VANTOR_SCREEN(field) Screen(view ? view->field : nullptr, #field)

void WindowsManager::ShowMainScreen() {
    if (auto* s = VANTOR_SCREEN(menuScreenController)) s->ShowThis(false);
}

void WindowsManager::HideMainScreen() {
    if (auto* s = VANTOR_SCREEN(menuScreenController)) s->HideThis();
}

void WindowsManager::ShowModsScreen() {
    if (auto* s = VANTOR_SCREEN(modSelectionScreemController)) s->ShowThis(false);
}

void WindowsManager::HideModsScreen() {
    if (auto* s = VANTOR_SCREEN(modSelectionScreemController)) s->HideThis();
}

UI::AppDescriptionScreen::AppDescriptionScreenController* WindowsManager::DescriptionScreen(
    int id) {
    if (!view || id < 0) return nullptr;
    auto& screens = view->appDescriptionScreens;
    if (id < static_cast<int>(screens.size()) && screens[id]) return screens[id];
    // Not authored: made from the scene's description screen template on first showing.
    if (view->appDescriptionTemplate.empty() || !appCore) return nullptr;
    const auto& catalogue = appCore->Catalogue();
    if (id >= static_cast<int>(catalogue.data.size())) return nullptr;
    const ModDescription& mod = catalogue.data[id];
    std::map<std::string, std::string> params{
        {"k", std::to_string(id)}, {"title", mod.title}, {"picture", mod.picture}};
    // p1, p2, ...: the template uses as many as it shows; missing paragraphs are empty.
    for (size_t i = 0; i < std::max<size_t>(mod.paragraphs.size(), kTemplateParagraphs); ++i)
        params["p" + std::to_string(i + 1)] = i < mod.paragraphs.size() ? mod.paragraphs[i] : "";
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
    if (id >= static_cast<int>(screens.size())) screens.resize(id + 1, nullptr);
    screens[id] = screen;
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
    if (auto* s = VANTOR_SCREEN(installModScreenController)) {
        s->Initialize(id);
        s->ShowThis(false);
    }
}

void WindowsManager::HideInstallModScreen() {
    if (auto* s = VANTOR_SCREEN(installModScreenController)) s->HideThis();
}

void WindowsManager::ShowInstallModResultScreen() {
    ShowInstallModResultScreen(UI::InstallScreen::InstallResult::Done);
}

void WindowsManager::ShowInstallModResultScreen(UI::InstallScreen::InstallResult result) {
    auto* s = VANTOR_SCREEN(installModResultScreenController);
    if (!s) return;
    s->SetResult(result);
    s->ShowThis(false);
}

void WindowsManager::ShowResultScreen(bool saveFailed) {
    ShowInstallModResultScreen(saveFailed ? UI::InstallScreen::InstallResult::NotSaved
                                          : UI::InstallScreen::InstallResult::Done);
}

void WindowsManager::HideInstallModResultScreen() {
    if (auto* s = VANTOR_SCREEN(installModResultScreenController)) s->HideThis();
}

bool WindowsManager::OpenLink(const std::string& url) {
    if (urlOpener && urlOpener->OpenURL(url)) return true;
    Engine::Log::Warning("No browser could open " + url);
    ShowUniversalMessage("msg_no_browser");
    return false;
}

void WindowsManager::ShowUniversalMessage(const std::string& localizedKey) {
    auto* s = VANTOR_SCREEN(universalMessageController);
    if (!s) return;
    s->SetMessage(localization->GetLocalizedString("Translations", localizedKey));
    s->ShowDirectly();
}

void WindowsManager::HideUniversalMessage() {
    if (auto* s = VANTOR_SCREEN(universalMessageController)) s->HideThis();
}

void WindowsManager::ShowConsentPage() {
    if (auto* s = VANTOR_SCREEN(consentScreenController)) s->ShowThis(true);
}

void WindowsManager::HideConsentPage() {
    if (auto* s = VANTOR_SCREEN(consentScreenController)) s->HideThis();
}

void WindowsManager::ShowPolicyScreen(Engine::Callback<> callback) {
    if (policyScrollRect) policyScrollRect->SetVerticalNormalizedPosition(1);
    onPolicyScreenClose = std::move(callback);
    if (auto* s = VANTOR_SCREEN(privacyPolicyScreenController)) s->ShowThis(false);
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
    if (auto* s = VANTOR_SCREEN(privacyPolicyScreenController)) s->GoBack();
    co_await Engine::NextFrame();
}

void WindowsManager::ShowInstructionScreen() {
    if (auto* s = VANTOR_SCREEN(helpScreenController)) s->ShowThis(false);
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
    if (auto* s = VANTOR_SCREEN(helpScreenController)) s->HideThis([s] { s->GoBack(); });
}

void WindowsManager::HidePrevious() {
    pageController->Hide();
}

void WindowsManager::ShowSavingPopup() {
    if (auto* s = VANTOR_SCREEN(savingScreenController)) s->ShowDirectly();
}

void WindowsManager::HideSavingPopup(bool saved, const std::string& failureKey) {
    if (auto* s = VANTOR_SCREEN(savingScreenController)) s->HideThis();
    ShowResultScreen(!saved);
    ShowUniversalMessage(saved ? "file_saved" : failureKey);
}

void WindowsManager::ShowVersionsPopup(int id) {
    if (auto* s = VANTOR_SCREEN(versionsPopupController)) s->Show(id);
}

void WindowsManager::HideVersionsPopup() {
    adsManager->ShowAdmobInterstitial([this] {
        runtime->Dispatcher().Enqueue([this] {
            if (auto* s = VANTOR_SCREEN(versionsPopupController)) s->HideThis([s] { s->GoBack(); });
        });
    });
}

void WindowsManager::ShowWatchAdPopup(Engine::Callback<> shownCallback,
                                      Engine::Callback<> closedCallback) {
    if (auto* s = VANTOR_SCREEN(watchAdScreenController))
        s->Show(std::move(shownCallback), std::move(closedCallback));
}

void WindowsManager::HideWatchAdPopup() {
    if (auto* s = VANTOR_SCREEN(watchAdScreenController)) s->GoBack();
}

void WindowsManager::ShowSettingsPopup() {
    auto* s = VANTOR_SCREEN(languagePopupController);
    if (!s) return;
    s->ShowThis(false);
    s->UpdatePopup();
}

void WindowsManager::HideSettingsPopup() {
    if (auto* s = VANTOR_SCREEN(languagePopupController)) s->HideThis();
}

#undef VANTOR_SCREEN

}  // namespace Vantor
