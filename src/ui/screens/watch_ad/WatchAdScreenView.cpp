#include "ui/screens/watch_ad/WatchAdScreenView.h"

#include "engine/ComponentRegistry.h"
#include "engine/Fields.h"
#include "engine/ui/Button.h"

namespace Vantor::UI::WatchAdScreen {

ENGINE_REGISTER_COMPONENT(WatchAdScreenView);

}  // namespace Vantor::UI::WatchAdScreen
