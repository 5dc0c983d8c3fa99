#include "ui/screens/versions_popup/VersionsPopupView.h"

#include "engine/ComponentRegistry.h"
#include "engine/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Vantor::UI::VersionsPopup {

ENGINE_REGISTER_COMPONENT(VersionsPopupView);

}  // namespace Vantor::UI::VersionsPopup
