#pragma once
// Makes the links of a rich-text label tappable: a tap on a link opens its target in the browser.
#include "engine/Component.h"
#include "engine/ui/PointerEvent.h"

namespace Engine::UI {
class Text;
}
namespace Platform {
class IUrlOpener;
}
namespace Vantor {
class WindowsManager;
}

class LinkInText : public Engine::Component, public Engine::UI::IPointerClickHandler {
public:
    void Inject(Engine::Injector& in) override;
    void OnCreate() override;
    void OnPointerClick(const Engine::UI::PointerEvent& e) override;

private:
    Engine::UI::Text* _text = nullptr;
    Platform::IUrlOpener* urlOpener = nullptr;
    Vantor::WindowsManager* windowsManager = nullptr;  // absent outside the app (the gallery)
};
