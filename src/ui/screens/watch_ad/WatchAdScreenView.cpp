#include "ui/screens/watch_ad/WatchAdScreenView.h"

#include "engine/Fields.h"
#include "engine/ui/Button.h"

namespace Vantor::UI::WatchAdScreen {

void WatchAdScreenView::Fields(Engine::FieldVisitor& v) {
    BaseScreenView::Fields(v);
    v.Field("yesButton", yesButton);
    v.Field("noButton", noButton);
}

}  // namespace Vantor::UI::WatchAdScreen
