#pragma once
// The single router through which screens open and close other screens. Each operation drives
// one screen through its controller (ShowThis, ShowDirectly, HideThis, GoBack) or the page
// register. Screens are found in the scene by their controller, by type or by id (the name of
// the screen's object), so a new screen needs no line here:
//   windowsManager->Show<AboutScreenController>();   // the one screen of that type
//   windowsManager->Show("AboutScreen");             // the screen object named so
// Closing operations that pass through an interstitial only queue their screen change
// on the main-thread dispatcher, so it never runs inside the ads manager's call.
// Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"
#include "engine/TypeName.h"
#include "ui/navigation/BaseScreenController.h"
#include "ui/screens/install/InstallResult.h"

namespace Engine::UI {
class ScrollRect;
}
namespace Platform {
class IUrlOpener;
class ILocalization;
}  // namespace Platform
namespace Vantor::Ads {
class AdsManager;
}
namespace Vantor::Core {
class AppCore;
}
namespace Vantor::UI {
class WindowsManagerView;
class UIPageController;
namespace AppDescriptionScreen {
class AppDescriptionScreenController;
}
}  // namespace Vantor::UI

namespace Vantor {

class WindowsManager : public Engine::Component {
public:
    void Inject(Engine::Injector& in) override;
    void OnCreate() override;
    void OnFirstFrame() override;

    // The screen whose controller is a T (exactly one in the scene), or the screen object named
    // `id`. Null when the scene has none, or several of that type (reported).
    template <class T>
    T* Screen() {
        return dynamic_cast<T*>(ScreenOfType(
            [](const UI::BaseScreenController& c) { return dynamic_cast<const T*>(&c) != nullptr; },
            Engine::TypeName<T>()));
    }
    UI::BaseScreenController* Screen(std::string_view id);
    // Shows the screen over the current one; returns it (null when there is none).
    template <class T>
    T* Show() {
        T* s = Screen<T>();
        if (s) s->ShowThis(false);
        return s;
    }
    UI::BaseScreenController* Show(std::string_view id);

    void ShowMainScreen();
    void HideMainScreen();
    void ShowModsScreen();
    void HideModsScreen();
    void ShowAppDescriptionScreen(int id);
    void HideAppDescriptionScreen();
    void ShowInstallModScreen(int id);
    void HideInstallModScreen();
    void ShowInstallModResultScreen();
    void ShowInstallModResultScreen(UI::InstallScreen::InstallResult result,
                                    const std::string& gameFolder = "");
    void HideInstallModResultScreen();
    void ShowUniversalMessage(const std::string& localizedKey);
    // The same message with a text made by the caller (already in the player's language).
    void ShowUniversalMessageText(const std::string& text);
    void HideUniversalMessage();
    // Opens a web page in the browser; when none can open it, says so in the one-button
    // message ("msg_no_browser") and logs it. False then.
    bool OpenLink(const std::string& url);
    void ShowConsentPage();
    void HideConsentPage();
    // The privacy choices: the consent toggles with the stored choices, over the page in front;
    // each change is stored at once and reaches the next ad request. Any screen may offer it.
    void ShowPrivacyChoices();
    void ShowPolicyScreen(Engine::Callback<> callback = {});
    void HidePolicyScreen(bool withCallback = false);
    void ShowInstructionScreen();
    void HideInstructionScreen(bool withAds = true);
    void HidePrevious();
    void ShowSavingPopup();
    // Hides the saving popup, shows the result screen and the message "file_saved", or, when
    // the file could not be saved, the result screen's failure texts and `failureKey` (the
    // message naming the cause).
    void HideSavingPopup(bool saved = true, const std::string& failureKey = "file_save_failed");
    void ShowVersionsPopup(int id);
    void HideVersionsPopup();
    void ShowWatchAdPopup(Engine::Callback<> shownCallback = {},
                          Engine::Callback<> closedCallback = {});
    void HideWatchAdPopup();
    void ShowSettingsPopup();
    void HideSettingsPopup();

    UI::WindowsManagerView* View() const { return view; }
    UI::AppDescriptionScreen::AppDescriptionScreenController* LastAppDescrScreen() const {
        return lastAppDescrScreen;
    }
    bool HasPolicyScreenCloseCallback() const { return static_cast<bool>(onPolicyScreenClose); }

private:
    std::string MessageText(const std::string& localizedKey);
    // The authored screen of mod `id`, else one made from the template (once); null when the
    // id has no catalogue entry or the screen cannot be made (reported).
    UI::AppDescriptionScreen::AppDescriptionScreenController* DescriptionScreen(int id);
    static constexpr size_t kTemplateParagraphs = 3;
    void ShowResultScreen(bool saveFailed);
    void GoAfterHelpScreen();
    Engine::Routine AfterPolicyAdsJob(bool withCallback);
    using IsA = bool (*)(const UI::BaseScreenController&);
    UI::BaseScreenController* ScreenOfType(IsA isA, std::string_view typeName);
    // Every screen controller of the scene, found on first use and again when one is missing
    // (screens made later, from a template). Screens are never destroyed while the scene runs.
    const std::vector<UI::BaseScreenController*>& Screens(bool refresh = false);

    UI::WindowsManagerView* view = nullptr;
    Engine::ScopedConnection savingEnded;  // the app core's end of a saving wait
    std::vector<UI::BaseScreenController*> screens;
    bool screensFound = false;
    Engine::Callback<> onPolicyScreenClose;
    Engine::Runtime* runtime = nullptr;
    Vantor::Ads::AdsManager* adsManager = nullptr;
    Vantor::Core::AppCore* appCore = nullptr;
    UI::UIPageController* pageController = nullptr;
    UI::AppDescriptionScreen::AppDescriptionScreenController* lastAppDescrScreen = nullptr;
    Platform::ILocalization* localization = nullptr;
    Platform::IUrlOpener* urlOpener = nullptr;
};

}  // namespace Vantor
