#include "ui/screens/privacy/PrivacyScreenView.h"

#include "engine/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/ScrollRect.h"

namespace Vantor::UI::PrivacyScreen {

void PrivacyScreenView::Fields(Engine::FieldVisitor& v) {
    BaseScreenViewWithHeader::Fields(v);
    v.Field("descriptionScrollRect", descriptionScrollRect);
    v.Field("acceptButton", acceptButton);
    v.Field("contentFitter", contentFitter);
}

}  // namespace Vantor::UI::PrivacyScreen
