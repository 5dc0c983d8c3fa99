#include "ui/screens/install/InstallScreenViewBase.h"

#include "engine/Fields.h"
#include "engine/ui/Button.h"

namespace Vantor::UI::InstallScreen {}  // namespace Vantor::UI::InstallScreen
