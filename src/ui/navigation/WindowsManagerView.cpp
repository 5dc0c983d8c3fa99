#include "ui/navigation/WindowsManagerView.h"

#include "engine/ComponentRegistry.h"
#include "engine/Fields.h"
#include "ui/screens/mod_description/AppDescriptionScreenController.h"

namespace Vantor::UI {

ENGINE_REGISTER_COMPONENT(WindowsManagerView);

void WindowsManagerView::Fields(Engine::FieldVisitor& v) {
    v.Field("appDescriptionScreens", appDescriptionScreens);
    v.Field("appDescriptionTemplate", appDescriptionTemplate);
    v.Field("appDescriptionParent", appDescriptionParent);
}

}  // namespace Vantor::UI
