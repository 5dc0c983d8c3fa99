#include "ui/screens/privacy/PrivacyScreenView.h"

#include "engine/ComponentRegistry.h"
#include "engine/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/ScrollRect.h"

namespace Vantor::UI::PrivacyScreen {

ENGINE_REGISTER_COMPONENT(PrivacyScreenView);

}  // namespace Vantor::UI::PrivacyScreen
