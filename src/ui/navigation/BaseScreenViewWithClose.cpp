#include "ui/navigation/BaseScreenViewWithClose.h"

#include "engine/Fields.h"
#include "engine/ui/Button.h"

namespace Vantor::UI {

void BaseScreenViewWithClose::Fields(Engine::FieldVisitor& v) {
    BaseScreenView::Fields(v);
    v.Field("closeButton", closeButton);
}

}  // namespace Vantor::UI
