#include "ui/screens/install/InstallResultScreenView.h"

#include "engine/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Vantor::UI::InstallScreen {

void InstallResultScreenView::Fields(Engine::FieldVisitor& v) {
    InstallScreenViewBase::Fields(v);
    v.Field("backToModsButton", backToModsButton);
    v.Field("titleText", titleText);
    v.Field("resultText", resultText);
    v.Field("badge", badge);
    v.Field("failedBadge", failedBadge);
}

}  // namespace Vantor::UI::InstallScreen
