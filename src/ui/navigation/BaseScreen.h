#pragma once
// A stand-alone close button that plays the click.
#include "engine/Component.h"
#include "engine/Event.h"

namespace Engine::UI {
class Button;
}

namespace Vantor {

class WindowsManager;
class SoundsManager;

class BaseScreen : public Engine::Component {
public:
    void Fields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Injector& in) override;
    void OnCreate() override;
    virtual void OnCloseEvent();

    Engine::UI::Button* closeButton = nullptr;

protected:
    WindowsManager* windowsManager = nullptr;
    SoundsManager* soundsManager = nullptr;

private:
    Engine::ScopedConnection closeClick;
};

}  // namespace Vantor
