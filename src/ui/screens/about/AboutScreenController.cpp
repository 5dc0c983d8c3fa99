// The About screen: the app's version, its license and a link to the project's page.
#include "app/SoundsManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "platform/IAppInfo.h"
#include "platform/ILocalization.h"
#include "platform/IUrlOpener.h"
#include "ui/navigation/BaseScreenControllerWithClose.h"
#include "ui/navigation/ScreenController.h"
#include "ui/screens/about/AboutScreenView.h"

namespace Vantor::UI::AboutScreen {

class AboutScreenController
    : public ScreenController<AboutScreenView, Vantor::UI::BaseScreenControllerWithClose> {
public:
    void Inject(Engine::Injector& in) override {
        ScreenController::Inject(in);
        in.Field("appInfo", appInfo);
        in.Field("urlOpener", urlOpener);
        in.Field("localization", localization);
    }

protected:
    void Subscribe() override {
        auto* v = ScreenView();
        if (!v) return;
        if (v->versionText && appInfo) {
            std::string line = localization->GetLocalizedString("Translations", "about_version");
            size_t at = line.find("{v}");
            if (at != std::string::npos) line.replace(at, 3, appInfo->Version());
            v->versionText->SetText(line);
        }
        OnClick(v->projectButton, [this, v] {
            soundsManager->PlayClick();
            urlOpener->OpenURL(v->projectUrl);
        });
    }

private:
    Platform::IAppInfo* appInfo = nullptr;
    Platform::IUrlOpener* urlOpener = nullptr;
    Platform::ILocalization* localization = nullptr;
};

ENGINE_REGISTER_COMPONENT(AboutScreenView);
ENGINE_REGISTER_COMPONENT(AboutScreenController);

}  // namespace Vantor::UI::AboutScreen
