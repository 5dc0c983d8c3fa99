#include "ui/screens/universal_message/UniversalMessageView.h"

#include "engine/ComponentRegistry.h"
#include "engine/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Vantor::UI::UniversalMessage {

ENGINE_REGISTER_COMPONENT(UniversalMessageView);

}  // namespace Vantor::UI::UniversalMessage
