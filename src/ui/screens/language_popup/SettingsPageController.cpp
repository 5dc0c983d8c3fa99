#include "ui/screens/language_popup/SettingsPageController.h"

#include <string>

#include "app/AppCore.h"
#include "app/SoundsManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollSnap.h"
#include "platform/IPreferences.h"
#include "ui/screens/language_popup/SettingsPageView.h"

namespace Vantor::UI::LanguagePopup {

ENGINE_REGISTER_COMPONENT(SettingsPageController);

void SettingsPageController::Inject(Engine::Injector& in) {
    ScreenController::Inject(in);
    in.Field("localization", localization);
    in.Field("preferences", preferences);
}

// Filled when the popup is made, not on its first frame: it can be shown and swiped in the frame
// it first becomes active.
void SettingsPageController::OnCreate() {
    ScreenController::OnCreate();
    availableLocales = localization->AvailableLocales();
    auto* v = ScreenView();
    auto* snap = v ? v->scrollSnap.get() : nullptr;
    if (!snap || !snap->content) {
        Engine::Log::Error("SettingsPageController: the language popup has no paged list");
        return;
    }
    const auto& children = snap->content->Object().Children();
    if (children.size() != availableLocales.size())
        Engine::Log::Exception("Language scroll snap child count not equals lang codes count -> " +
                               std::to_string(children.size()) + " " +
                               std::to_string(availableLocales.size()));
    for (Engine::GameObject* child : children)
        contentRects.push_back(child->GetComponent<Engine::UI::RectTransform>());
}

void SettingsPageController::Subscribe() {
    if (auto* v = ScreenView())
        Listen(v->scrollSnap, &Engine::UI::ScrollSnap::onPanelCentered,
               &SettingsPageController::OnPanelCentered);
}

void SettingsPageController::OnPanelCentered(int newPanelID, int /*oldPanelID*/) {
    // Out of range (a panel without a language) throws before the language changes.
    auto* rect = contentRects.at(static_cast<size_t>(newPanelID));
    const Locale* locale = availableLocales.at(static_cast<size_t>(newPanelID));
    if (rect) rect->Object().SetAsLastSibling();
    LangButtonClick(locale);
}

void SettingsPageController::LangButtonClick(const Locale* locale) {
    soundsManager->PlayClick();
    localization->SetSelectedLocale(locale);
    const Locale* selected = localization->SelectedLocale();
    preferences->SetString(Core::AppCore::LocaleKey, selected ? selected->code : std::string());
    preferences->Save();
}

void SettingsPageController::UpdatePopup() {
    const Locale* selected = localization->SelectedLocale();
    auto* v = ScreenView();
    auto* snap = v ? v->scrollSnap.get() : nullptr;
    for (size_t i = 0; i < availableLocales.size(); ++i) {
        if (availableLocales[i] != selected) continue;
        if (snap) snap->JumpToPanel(static_cast<int>(i));  // opens on it, no sweep
        if (i < contentRects.size() && contentRects[i])
            contentRects[i]->Object().SetAsLastSibling();
        return;
    }
    Engine::Log::Warning("Unknown lang code -> " + (selected ? selected->code : std::string()) +
                         "\nResetting to default");
    if (snap) snap->JumpToPanel(0);
    LangButtonClick(availableLocales.at(0));
    if (auto* first = contentRects.at(0)) first->Object().SetAsLastSibling();
}

}  // namespace Vantor::UI::LanguagePopup
