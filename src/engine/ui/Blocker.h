#pragma once
// Blocker: while active, a raycast target over the whole screen at its place in the draw order,
// so taps on anything drawn beneath it never arrive (the ads overlay, a shown ad).
#include "engine/Component.h"

namespace Engine::UI {

class Blocker : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine::UI
