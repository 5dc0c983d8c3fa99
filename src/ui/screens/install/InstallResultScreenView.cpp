#include "ui/screens/install/InstallResultScreenView.h"

#include "engine/ComponentRegistry.h"
#include "engine/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Vantor::UI::InstallScreen {

ENGINE_REGISTER_COMPONENT(InstallResultScreenView);

}  // namespace Vantor::UI::InstallScreen
