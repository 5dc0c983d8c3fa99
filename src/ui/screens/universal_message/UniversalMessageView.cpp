#include "ui/screens/universal_message/UniversalMessageView.h"

#include "engine/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Vantor::UI::UniversalMessage {

void UniversalMessageView::Fields(Engine::FieldVisitor& v) {
    BaseScreenView::Fields(v);
    v.Field("messageText", messageText);
    v.Field("yesButton", yesButton);
}

}  // namespace Vantor::UI::UniversalMessage
