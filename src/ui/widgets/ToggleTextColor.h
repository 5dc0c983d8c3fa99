#pragma once
// Colours the Text of its object `onColor` while `toggle` is on and `offColor` while it is off:
// a chip's label stays readable on its fill and on its plain pill. Follows onStateShown, so a
// value set without notifying is followed too.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"

namespace Engine::UI {
class Text;
class Toggle;
}  // namespace Engine::UI

class ToggleTextColor : public Engine::Component {
public:
    Engine::UI::Toggle* toggle = nullptr;
    Engine::Color onColor{1, 1, 1, 1};
    Engine::Color offColor{0, 0, 0, 1};

    void Fields(Engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Refresh();

    Engine::ScopedConnection stateConnection;  // while active
};
