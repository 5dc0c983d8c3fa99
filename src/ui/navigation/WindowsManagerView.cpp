#include "ui/navigation/WindowsManagerView.h"

#include "engine/Fields.h"
#include "ui/screens/consent/ConsentScreenController.h"
#include "ui/screens/install/InstallScreenController.h"
#include "ui/screens/install/InstallScreenResultController.h"
#include "ui/screens/language_popup/SettingsPageController.h"
#include "ui/screens/main_menu/MainMenuController.h"
#include "ui/screens/mod_description/AppDescriptionScreenController.h"
#include "ui/screens/universal_message/UniversalMessageController.h"
#include "ui/screens/versions_popup/VersionsPopupController.h"
#include "ui/screens/watch_ad/WatchAdScreenController.h"

namespace Vantor::UI {

void WindowsManagerView::Fields(Engine::FieldVisitor& v) {
    v.Field("menuScreenController", menuScreenController);
    v.Field("privacyPolicyScreenController", privacyPolicyScreenController);
    v.Field("consentScreenController", consentScreenController);
    v.Field("modSelectionScreemController", modSelectionScreemController);
    v.Field("appDescriptionScreens", appDescriptionScreens);
    v.Field("appDescriptionTemplate", appDescriptionTemplate);
    v.Field("appDescriptionParent", appDescriptionParent);
    v.Field("watchAdScreenController", watchAdScreenController);
    v.Field("versionsPopupController", versionsPopupController);
    v.Field("helpScreenController", helpScreenController);
    v.Field("savingScreenController", savingScreenController);
    v.Field("installModScreenController", installModScreenController);
    v.Field("installModResultScreenController", installModResultScreenController);
    v.Field("universalMessageController", universalMessageController);
    v.Field("languagePopupController", languagePopupController);
}

}  // namespace Vantor::UI
