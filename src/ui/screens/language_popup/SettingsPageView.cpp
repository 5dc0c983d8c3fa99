#include "ui/screens/language_popup/SettingsPageView.h"

#include "engine/Fields.h"
#include "engine/ui/ScrollSnap.h"

namespace Vantor::UI::LanguagePopup {

void SettingsPageView::Fields(Engine::FieldVisitor& v) {
    BaseScreenViewWithClose::Fields(v);
    v.Field("scrollSnap", scrollSnap);
}

}  // namespace Vantor::UI::LanguagePopup
