#include "ui/screens/loading/LoadingScreenView.h"

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Vantor::UI::LoadingScreen {

void LoadingScreenView::Fields(Engine::FieldVisitor& v) {
    BaseScreenView::Fields(v);
    v.Field("preloaderOverlay", preloaderOverlay);
    v.Field("progressImage", progressImage);
}

}  // namespace Vantor::UI::LoadingScreen
