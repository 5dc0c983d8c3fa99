#pragma once
// One entry of the mod list: its button opens the description screen of its mod; its mark says
// whether the mod is in the game (looked at when the entry shows and whenever the game changes).
#include "engine/Component.h"
#include "engine/Event.h"

namespace Engine::UI {
class Button;
}
namespace Vantor::Core {
class AppCore;
}
namespace Vantor {
class WindowsManager;
class SoundsManager;
}  // namespace Vantor

namespace Vantor::UI::Items {

class ModSelectScrollViewItem : public Engine::Component {
public:
    void Fields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Injector& in) override;
    void OnFirstFrame() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroyed() override;

    int modId = 0;
    Engine::UI::Button* descriptionButton = nullptr;
    Engine::GameObject* mark = nullptr;  // optional

private:
    void OnDescriptionButtonClick();
    void ShowMark();

    Vantor::WindowsManager* windowsManager = nullptr;
    Vantor::SoundsManager* soundsManager = nullptr;
    Vantor::Core::AppCore* appCore = nullptr;
    Engine::ScopedConnection clickConnection;
    Engine::ScopedConnection gameConnection;
};

}  // namespace Vantor::UI::Items
