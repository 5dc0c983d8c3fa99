#pragma once
// A button that opens a screen by its id (the name of the screen's object) with the click sound:
// the scene wires it, so opening a plain screen needs no code in the screen that holds the button.
//   {"type": "ScreenLink", "screen": "HelpScreen"}   (on the object with the Button)
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"

namespace Vantor {
class WindowsManager;
class SoundsManager;
}  // namespace Vantor

namespace Vantor::UI {

class ScreenLink : public Engine::Component {
public:
    void Fields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Injector& in) override;
    void OnEnable() override;
    void OnDisable() override;

    std::string screen;

private:
    void Open();

    Vantor::WindowsManager* windowsManager = nullptr;
    Vantor::SoundsManager* soundsManager = nullptr;
    Engine::ScopedConnection click;
};

}  // namespace Vantor::UI
