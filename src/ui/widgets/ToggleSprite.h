#pragma once
// Shows `onSprite` (default: the Image's own sprite) on the Image of its object while `toggle` is
// on and `offSprite` while it is off (the speaker next to the sound switch). It follows the
// toggle's onStateShown, so a value set without notifying is followed as well.
#include "engine/Component.h"
#include "engine/Event.h"

namespace Engine::UI {
class Image;
class Toggle;
struct Sprite;
}  // namespace Engine::UI

class ToggleSprite : public Engine::Component {
public:
    Engine::UI::Toggle* toggle = nullptr;
    const Engine::UI::Sprite* onSprite = nullptr;
    const Engine::UI::Sprite* offSprite = nullptr;

    void Fields(Engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Refresh();
    void OnStateShown(bool isOn);

    Engine::UI::Image* image = nullptr;
    Engine::ScopedConnection stateConnection;  // while active
};
