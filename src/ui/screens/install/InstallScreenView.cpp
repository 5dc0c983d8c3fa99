#include "ui/screens/install/InstallScreenView.h"

#include "engine/ComponentRegistry.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"

namespace Vantor::UI::InstallScreen {

ENGINE_REGISTER_COMPONENT(InstallScreenView);

}  // namespace Vantor::UI::InstallScreen
