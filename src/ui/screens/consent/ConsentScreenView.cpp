#include "ui/screens/consent/ConsentScreenView.h"

#include "engine/ComponentRegistry.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

namespace Vantor::UI::ConsentScreen {

ENGINE_REGISTER_COMPONENT(ConsentScreenView);

void ConsentScreenView::Fields(Engine::FieldVisitor& v) {
    BaseScreenView::Fields(v);
    v.Field("admobPolicyUrl", admobPolicyUrl);
    v.Field("peloraPolicyUrl", peloraPolicyUrl);
}

}  // namespace Vantor::UI::ConsentScreen
