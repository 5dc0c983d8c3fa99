#pragma once
// Sizes an image, and the rect that contains it, to the largest size that keeps the sprite's
// aspect ratio inside neededWidth x neededHeight.
#include "engine/Component.h"

namespace Engine::UI {
class RectTransform;
class Image;
}  // namespace Engine::UI

class ImageAutoFit : public Engine::Component {
public:
    float neededWidth = 456;
    float neededHeight = 266;
    bool onEnable = true;  // fit each time the component becomes active

    void Fields(Engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnEnable() override;

    void SetAutoSize();

private:
    Engine::UI::RectTransform* rectTransform = nullptr;
    Engine::UI::RectTransform* parent = nullptr;
    Engine::UI::Image* image = nullptr;
};
