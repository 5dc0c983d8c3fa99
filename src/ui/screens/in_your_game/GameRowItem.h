#pragma once
// One row of the in-your-game list (a pack, a world or a template): its widgets, which row of
// the list it shows, and the listeners of its buttons, which go with it when it leaves the view.
#include "engine/Component.h"
#include "engine/Event.h"

namespace Engine {
class GameObject;
}
namespace Engine::UI {
class Button;
class Image;
class Text;
class Toggle;
}  // namespace Engine::UI

namespace Vantor::UI::InYourGameScreen {

class GameRowItem : public Engine::Component {
public:
    void Fields(Engine::FieldVisitor& v) override;

    int row = -1;
    Engine::UI::Image* picture = nullptr;  // hidden until its file is read
    Engine::UI::Text* nameText = nullptr;
    Engine::UI::Text* infoText = nullptr;
    Engine::UI::Text* detailText = nullptr;
    Engine::GameObject* controls = nullptr;  // the global list's switch and order (resource packs)
    Engine::UI::Toggle* globalToggle = nullptr;
    Engine::UI::Text* placeText = nullptr;
    Engine::UI::Button* upButton = nullptr;
    Engine::UI::Button* downButton = nullptr;
    Engine::UI::Button* removeButton = nullptr;
    Engine::Connections connections;
};

}  // namespace Vantor::UI::InYourGameScreen
