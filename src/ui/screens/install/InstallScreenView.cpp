#include "ui/screens/install/InstallScreenView.h"

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"

namespace Vantor::UI::InstallScreen {

void InstallScreenView::Fields(Engine::FieldVisitor& v) {
    InstallScreenViewBase::Fields(v);
    v.Field("installModButton", installModButton);
    v.Field("installModManuallyButton", installModManuallyButton);
    v.Field("subPage", subPage);
    v.Field("waitPage", waitPage);
}

}  // namespace Vantor::UI::InstallScreen
