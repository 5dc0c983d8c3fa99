#include "ui/screens/language_popup/PaginItem.h"

#include "app/SoundsManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/Fields.h"
#include "engine/ui/Button.h"

namespace Vantor::UI::Items {

ENGINE_REGISTER_COMPONENT(PaginItem);

void PaginItem::Fields(Engine::FieldVisitor& v) {
    v.Field("overlayGo", overlayGo);
}

void PaginItem::Inject(Engine::Injector& in) {
    in.Field("soundsManager", soundsManager);
}

void PaginItem::OnCreate() {
    button = GetComponent<Engine::UI::Button>();
    if (button) clickConnection = button->onClick.AddListener(this, &PaginItem::OnItemBtnClick);
}

void PaginItem::OnDestroyed() {
    clickConnection = {};
}

void PaginItem::SetSelected(bool value) {
    if (overlayGo) overlayGo->SetActive(value);
}

void PaginItem::OnItemBtnClick() {
    soundsManager->PlayClick();
    if (overlayGo) overlayGo->SetActive(true);
    if (OnItemClick) OnItemClick(id);
}

}  // namespace Vantor::UI::Items
