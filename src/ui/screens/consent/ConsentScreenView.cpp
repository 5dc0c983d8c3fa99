#include "ui/screens/consent/ConsentScreenView.h"

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

namespace Vantor::UI::ConsentScreen {

void ConsentScreenView::Fields(Engine::FieldVisitor& v) {
    BaseScreenView::Fields(v);
    v.Field("admobToggle", admobToggle);
    v.Field("peloraAdsToggle", peloraAdsToggle);
    v.Field("settingsButton", settingsButton);
    v.Field("acceptButton", acceptButton);
    v.Field("admobPolicyButton", admobPolicyButton);
    v.Field("peloraPolicyButton", peloraPolicyButton);
    v.Field("mainSubPage", mainSubPage);
    v.Field("settingsSubPage", settingsSubPage);
    v.Field("settingsTextHeader", settingsTextHeader);
    v.Field("admobPolicyUrl", admobPolicyUrl);
    v.Field("peloraPolicyUrl", peloraPolicyUrl);
}

}  // namespace Vantor::UI::ConsentScreen
