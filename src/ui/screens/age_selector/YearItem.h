#pragma once
// One panel of the year picker.
#include "engine/Component.h"

namespace Engine::UI {
class Text;
class Image;
struct Sprite;
}  // namespace Engine::UI

class YearItem : public Engine::Component {
public:
    void Fields(Engine::FieldVisitor& v) override;

    int Year() const { return year; }
    void SetYear(int value);
    // The panel's image shows selectedSprite when selected and no sprite otherwise.
    void SetSelected(bool selected);

private:
    Engine::UI::Text* yearText = nullptr;
    const Engine::UI::Sprite* selectedSprite = nullptr;
    int year = 2005;
};
