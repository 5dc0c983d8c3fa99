#include "ui/screens/install/InstallResultScreenView.h"

#include "engine/Fields.h"
#include "engine/ui/Button.h"

namespace Vantor::UI::InstallScreen {

void InstallResultScreenView::Fields(Engine::FieldVisitor& v) {
    InstallScreenViewBase::Fields(v);
    v.Field("backToModsButton", backToModsButton);
}

}  // namespace Vantor::UI::InstallScreen
