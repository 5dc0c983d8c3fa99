#pragma once
// One entry of the mod list: its button opens the description screen of its mod.
#include "engine/Component.h"

namespace Engine::UI {
class Button;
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
    void OnDestroyed() override;

    int modId = 0;
    Engine::UI::Button* descriptionButton = nullptr;

private:
    void OnDescriptionButtonClick();

    Vantor::WindowsManager* windowsManager = nullptr;
    Vantor::SoundsManager* soundsManager = nullptr;
};

}  // namespace Vantor::UI::Items
