#include "ui/screens/versions_popup/VersionsPopupView.h"

#include "engine/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Vantor::UI::VersionsPopup {

void VersionsPopupView::Fields(Engine::FieldVisitor& v) {
    BaseScreenViewWithHeader::Fields(v);
    v.Field("versionsText", versionsText);
    v.Field("instructionBtn", instructionBtn);
}

}  // namespace Vantor::UI::VersionsPopup
