#pragma once
// Stretches its rect over the device's safe area (the screen minus notches and rounded corners),
// once, when created. Offsets are kept, so with zero offsets the rect is exactly the safe area.
#include "engine/Component.h"

namespace Platform {
class IScreen;
}

class SafeZoneFitter : public Engine::Component {
public:
    void Inject(Engine::Injector& in) override;
    void OnCreate() override;

private:
    Platform::IScreen* screen = nullptr;
};
