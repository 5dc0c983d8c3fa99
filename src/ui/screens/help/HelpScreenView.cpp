#include "ui/screens/help/HelpScreenView.h"

#include "engine/Fields.h"
#include "engine/ui/Button.h"

namespace Vantor::UI::HelpScreen {

void HelpScreenView::Fields(Engine::FieldVisitor& v) {
    BaseScreenViewWithClose::Fields(v);
    v.Field("policyBtn", policyBtn);
}

}  // namespace Vantor::UI::HelpScreen
