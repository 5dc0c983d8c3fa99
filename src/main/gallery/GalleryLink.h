#pragma once
// Opens the link under a tap in the label on the same object, in the browser.
#include "engine/Component.h"
#include "engine/ui/PointerEvent.h"

namespace Platform {
class IUrlOpener;
}

class GalleryLink : public Engine::Component, public Engine::UI::IPointerClickHandler {
public:
    void Inject(Engine::Injector& in) override;
    void OnPointerClick(const Engine::UI::PointerEvent& e) override;

private:
    Platform::IUrlOpener* opener = nullptr;  // optional: without one, links only warn
};
