#include "ui/screens/language_popup/SettingsPageView.h"

#include "engine/ComponentRegistry.h"
#include "engine/Fields.h"
#include "engine/ui/ScrollSnap.h"

namespace Vantor::UI::LanguagePopup {

ENGINE_REGISTER_COMPONENT(SettingsPageView);

}  // namespace Vantor::UI::LanguagePopup
