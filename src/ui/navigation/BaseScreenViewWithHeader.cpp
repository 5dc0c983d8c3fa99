#include "ui/navigation/BaseScreenViewWithHeader.h"

#include "engine/ComponentRegistry.h"
#include "engine/Fields.h"
#include "engine/ui/Button.h"

namespace Vantor::UI {

ENGINE_REGISTER_COMPONENT(BaseScreenViewWithHeader);

}  // namespace Vantor::UI
