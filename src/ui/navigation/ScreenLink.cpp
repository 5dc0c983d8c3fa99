#include "ui/navigation/ScreenLink.h"

#include "app/SoundsManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "ui/navigation/WindowsManager.h"

namespace Vantor::UI {

ENGINE_REGISTER_COMPONENT(ScreenLink);

void ScreenLink::Fields(Engine::FieldVisitor& v) {
    v.Field("screen", screen);
}

void ScreenLink::Inject(Engine::Injector& in) {
    in.Field("windowsManager", windowsManager);
    in.Field("soundsManager", soundsManager);
}

void ScreenLink::OnEnable() {
    auto* button = GetComponent<Engine::UI::Button>();
    if (!button) {
        Engine::Log::Error("ScreenLink on " + Object().Path() + " has no Button");
        return;
    }
    click = button->onClick.AddListener(this, &ScreenLink::Open);
}

void ScreenLink::OnDisable() {
    click = {};
}

void ScreenLink::Open() {
    soundsManager->PlayClick();
    windowsManager->Show(screen);
}

}  // namespace Vantor::UI
