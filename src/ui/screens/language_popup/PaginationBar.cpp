#include "ui/screens/language_popup/PaginationBar.h"

#include "engine/ComponentRegistry.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/ui/ScrollSnap.h"
#include "ui/screens/language_popup/PaginItem.h"

namespace Vantor::UI::Items {

ENGINE_REGISTER_COMPONENT(PaginationBar);

void PaginationBar::Fields(Engine::FieldVisitor& v) {
    v.Field("scrollSnap", scrollSnap);
}

void PaginationBar::OnCreate() {
    items = Object().GetComponentsInChildren<PaginItem>(true);
    for (size_t i = 0; i < items.size(); ++i) {
        items[i]->SetId(static_cast<int>(i));
        items[i]->OnItemClick = [this](int id) {
            if (scrollSnap) scrollSnap->GoToPanel(id);
        };
    }
}

void PaginationBar::OnEnable() {
    if (!scrollSnap) return;
    panelConnection =
        scrollSnap->onPanelCentered.AddListener(this, &PaginationBar::OnPanelCentered);
    Select(scrollSnap->CurrentPanel());
}

void PaginationBar::OnDisable() {
    panelConnection = {};
}

void PaginationBar::OnPanelCentered(int newPanel, int /*oldPanel*/) {
    Select(newPanel);
}

void PaginationBar::Select(int panel) {
    for (size_t i = 0; i < items.size(); ++i) items[i]->SetSelected(static_cast<int>(i) == panel);
}

}  // namespace Vantor::UI::Items
