#pragma once
// The language popup: a paged list, one panel per available language. The language changes as
// soon as a panel comes to rest in the centre, and is stored under "locale" at once.
#include <vector>

#include "platform/ILocalization.h"
#include "ui/navigation/BaseScreenControllerWithClose.h"
#include "ui/screens/language_popup/SettingsPageView.h"

namespace Engine::UI {
class RectTransform;
}
namespace Platform {
class IPreferences;
}

namespace Vantor::UI::LanguagePopup {

class SettingsPageController
    : public ScreenController<SettingsPageView, Vantor::UI::BaseScreenControllerWithClose> {
public:
    using Locale = Platform::ILocalization::Locale;

    void Inject(Engine::Injector& in) override;
    void OnCreate() override;

    // Brings the list to the selected language (the window manager calls it right after showing
    // the popup). An unknown selection falls back to the first language.
    void UpdatePopup();

    const std::vector<const Locale*>& AvailableLocales() const { return availableLocales; }
    const std::vector<Engine::UI::RectTransform*>& ContentRects() const { return contentRects; }

protected:
    void Subscribe() override;

private:
    void OnPanelCentered(int newPanelID, int oldPanelID);
    void LangButtonClick(const Locale* locale);

    std::vector<const Locale*> availableLocales;
    std::vector<Engine::UI::RectTransform*> contentRects;
    Platform::ILocalization* localization = nullptr;
    Platform::IPreferences* preferences = nullptr;
};

}  // namespace Vantor::UI::LanguagePopup
