#include "ui/screens/mod_description/AppDescriptionScreenView.h"

#include "engine/ComponentRegistry.h"
#include "engine/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/ScrollRect.h"

namespace Vantor::UI::AppDescriptionScreen {

ENGINE_REGISTER_COMPONENT(AppDescriptionScreenView);

void AppDescriptionScreenView::Fields(Engine::FieldVisitor& v) {
    BaseScreenViewWithHeader::Fields(v);
    v.Field("modId", modId);
}

}  // namespace Vantor::UI::AppDescriptionScreen
