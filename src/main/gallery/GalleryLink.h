#pragma once
// Opens the link under a tap in the label on the same object, in the browser.
#include "engine/Component.h"
#include "engine/ui/PointerEvent.h"

class GalleryLink : public Engine::Component, public Engine::UI::IPointerClickHandler {
public:
    void OnPointerClick(const Engine::UI::PointerEvent& e) override;
};
