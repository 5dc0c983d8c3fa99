#pragma once
// A clickable pagination marker: a click plays the click, shows the selection overlay and
// reports the item's id.
#include "engine/Component.h"
#include "engine/Event.h"

namespace Engine::UI {
class Button;
}
namespace Vantor {
class SoundsManager;
}

namespace Vantor::UI::Items {

class PaginItem : public Engine::Component {
public:
    void Fields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Injector& in) override;
    void OnCreate() override;
    void OnDestroyed() override;

    void SetSelected(bool value);
    void OnItemBtnClick();

    int Id() const { return id; }
    void SetId(int value) { id = value; }

    Engine::Callback<int> OnItemClick;
    Engine::GameObject* overlayGo = nullptr;

private:
    int id = 0;
    Vantor::SoundsManager* soundsManager = nullptr;
    Engine::UI::Button* button = nullptr;
    Engine::ScopedConnection clickConnection;
};

}  // namespace Vantor::UI::Items
