#include "ui/screens/mod_list/ModSelectScrollViewItem.h"

#include "app/AppCore.h"
#include "app/SoundsManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/Fields.h"
#include "engine/ui/Button.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/widgets/InGameMark.h"

namespace Vantor::UI::Items {

ENGINE_REGISTER_COMPONENT(ModSelectScrollViewItem);

void ModSelectScrollViewItem::Fields(Engine::FieldVisitor& v) {
    v.Field("modId", modId);
    v.Field("descriptionButton", descriptionButton);
    v.Field("mark", mark);
}

void ModSelectScrollViewItem::Inject(Engine::Injector& in) {
    in.Field("windowsManager", windowsManager);
    in.Field("soundsManager", soundsManager);
    in.Field("appCore", appCore);
}

void ModSelectScrollViewItem::OnEnable() {
    ShowMark();
    if (appCore) gameConnection = appCore->OnGameChanged([this] { ShowMark(); });
}

void ModSelectScrollViewItem::OnDisable() {
    gameConnection = {};
}

void ModSelectScrollViewItem::ShowMark() {
    if (appCore) ShowInGameMark(mark, appCore->ModInGame(modId));
}

void ModSelectScrollViewItem::OnFirstFrame() {
    if (descriptionButton)
        clickConnection = descriptionButton->onClick.AddListener(
            this, &ModSelectScrollViewItem::OnDescriptionButtonClick);
}

void ModSelectScrollViewItem::OnDestroyed() {
    clickConnection = {};
    gameConnection = {};
}

void ModSelectScrollViewItem::OnDescriptionButtonClick() {
    soundsManager->PlayClick();
    windowsManager->ShowAppDescriptionScreen(modId);
}

}  // namespace Vantor::UI::Items
