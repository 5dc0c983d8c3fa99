#include "ui/navigation/BaseScreen.h"

#include "app/SoundsManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/Fields.h"
#include "engine/ui/Button.h"
#include "ui/navigation/WindowsManager.h"

namespace Vantor {

ENGINE_REGISTER_COMPONENT(BaseScreen);

void BaseScreen::Fields(Engine::FieldVisitor& v) {
    v.Field("closeButton", closeButton);
}

void BaseScreen::Inject(Engine::Injector& in) {
    in.Field("windowsManager", windowsManager);
    in.Field("soundsManager", soundsManager);
}

void BaseScreen::OnCreate() {
    if (closeButton) closeClick = closeButton->onClick.AddListener(this, &BaseScreen::OnCloseEvent);
}

void BaseScreen::OnCloseEvent() {
    soundsManager->PlayClick();
}

}  // namespace Vantor
