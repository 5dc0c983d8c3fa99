#pragma once
// One popup for every mod: shows the game versions a mod supports ("versions_" + (id + 1) in
// the "Translations" table) and opens the instructions.
#include <string>

#include "ui/navigation/BaseScreenControllerWithHeader.h"
#include "ui/screens/versions_popup/VersionsPopupView.h"

namespace Platform {
class ILocalization;
}

namespace Vantor::UI::VersionsPopup {

class VersionsPopupController
    : public ScreenController<VersionsPopupView, Vantor::UI::BaseScreenControllerWithHeader> {
public:
    void Inject(Engine::Injector& in) override;
    void OnCloseEvent() override;

    void Show(int id);

    static std::string VersionsKey(int id) { return "versions_" + std::to_string(id + 1); }

protected:
    void Subscribe() override;

private:
    void OnInstructionButtonClick();
    Platform::ILocalization* localization = nullptr;
};

}  // namespace Vantor::UI::VersionsPopup
