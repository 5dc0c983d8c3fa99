#pragma once
// Spinner: turns the image on its object steadily while active, so a wait looks alive. It asks
// for frames only while it is shown.
#include "engine/Component.h"
#include "engine/Fields.h"

namespace Engine::UI {

class Image;

class Spinner : public Component {
public:
    float turnsPerSecond = 1;

    void Fields(FieldVisitor& v) override;
    void OnCreate() override;
    void OnFrame() override;

private:
    Image* image = nullptr;
};

}  // namespace Engine::UI
