#include "ui/navigation/BaseScreenViewWithHeader.h"

#include "engine/Fields.h"
#include "engine/ui/Button.h"

namespace Vantor::UI {

void BaseScreenViewWithHeader::Fields(Engine::FieldVisitor& v) {
    BaseScreenViewWithClose::Fields(v);
    v.Field("settingsButton", settingsButton);
}

}  // namespace Vantor::UI
