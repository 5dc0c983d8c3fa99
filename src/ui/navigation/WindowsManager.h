#pragma once
// The single router through which screens open and close other screens. Each operation drives
// one screen through its controller (ShowThis, ShowDirectly, HideThis, GoBack) or the page
// register. Closing operations that pass through an interstitial only queue their screen change
// on the main-thread dispatcher, so it never runs inside the ads manager's call.
// Main thread only.
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"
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

    void ShowMainScreen();
    void HideMainScreen();
    void ShowModsScreen();
    void HideModsScreen();
    void ShowAppDescriptionScreen(int id);
    void HideAppDescriptionScreen();
    void ShowInstallModScreen(int id);
    void HideInstallModScreen();
    void ShowInstallModResultScreen();
    void ShowInstallModResultScreen(UI::InstallScreen::InstallResult result);
    void HideInstallModResultScreen();
    void ShowUniversalMessage(const std::string& localizedKey);
    void HideUniversalMessage();
    // Opens a web page in the browser; when none can open it, says so in the one-button
    // message ("msg_no_browser") and logs it. False then.
    bool OpenLink(const std::string& url);
    void ShowConsentPage();
    void HideConsentPage();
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
    // The authored screen of mod `id`, else one made from the template (once); null when the
    // id has no catalogue entry or the screen cannot be made (reported).
    UI::AppDescriptionScreen::AppDescriptionScreenController* DescriptionScreen(int id);
    static constexpr size_t kTemplateParagraphs = 3;
    void ShowResultScreen(bool saveFailed);
    void GoAfterHelpScreen();
    Engine::Routine AfterPolicyAdsJob(bool withCallback);
    // A screen the scene did not wire: reported, and the operation does nothing.
    template <class T>
    T* Screen(T* controller, const char* field) const;

    UI::WindowsManagerView* view = nullptr;
    Engine::UI::ScrollRect* policyScrollRect = nullptr;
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
