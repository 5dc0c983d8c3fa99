#include "ui/screens/install/InstallScreenViewBase.h"

#include "engine/Fields.h"
#include "engine/ui/Button.h"

namespace Vantor::UI::InstallScreen {

void InstallScreenViewBase::Fields(Engine::FieldVisitor& v) {
    BaseScreenView::Fields(v);
    v.Field("backButton", backButton);
    v.Field("rateUsButton", rateUsButton);
}

}  // namespace Vantor::UI::InstallScreen
