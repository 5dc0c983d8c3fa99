#include "ui/screens/loading/LoadingScreenView.h"

#include "engine/ComponentRegistry.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Vantor::UI::LoadingScreen {

ENGINE_REGISTER_COMPONENT(LoadingScreenView);

}  // namespace Vantor::UI::LoadingScreen
