#pragma once
// A row of pagination markers for a paged list: the marker of the centred panel is selected,
// and a click on a marker moves the list to its panel. Markers are the PaginItems below this
// object, numbered in child order.
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"

namespace Engine::UI {
class ScrollSnap;
}

namespace Vantor::UI::Items {

class PaginItem;

class PaginationBar : public Engine::Component {
public:
    void Fields(Engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    Engine::UI::ScrollSnap* scrollSnap = nullptr;

private:
    void OnPanelCentered(int newPanel, int oldPanel);
    void Select(int panel);

    std::vector<PaginItem*> items;
    Engine::ScopedConnection panelConnection;  // while active
};

}  // namespace Vantor::UI::Items
