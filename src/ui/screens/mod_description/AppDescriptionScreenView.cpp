#include "ui/screens/mod_description/AppDescriptionScreenView.h"

#include "engine/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/ScrollRect.h"

namespace Vantor::UI::AppDescriptionScreen {

void AppDescriptionScreenView::Fields(Engine::FieldVisitor& v) {
    BaseScreenViewWithHeader::Fields(v);
    v.Field("modId", modId);
    v.Field("versionsButton", versionsButton);
    v.Field("installButton", installButton);
    v.Field("contentScroll", contentScroll);
    v.Field("contentSizeFitter", contentSizeFitter);
    v.Field("installedMark", installedMark);
    v.Field("removeButton", removeButton);
    v.Field("removeConfirm", removeConfirm);
    v.Field("removeYesButton", removeYesButton);
    v.Field("removeNoButton", removeNoButton);
}

}  // namespace Vantor::UI::AppDescriptionScreen
