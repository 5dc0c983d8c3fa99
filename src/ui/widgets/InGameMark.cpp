#include "ui/widgets/InGameMark.h"

#include "engine/GameObject.h"
#include "ui/widgets/LocalizedText.h"

namespace Vantor::UI {

void ShowInGameMark(Engine::GameObject* mark, Platform::AddonInGame state) {
    if (!mark) return;
    bool shown = state == Platform::AddonInGame::Installed || state == Platform::AddonInGame::Older;
    // Marks with a pill for each state (a colour and an icon of their own) show the one that fits.
    Engine::GameObject* installed = nullptr;
    Engine::GameObject* update = nullptr;
    for (Engine::GameObject* child : mark->Children()) {
        if (child->Name() == "Installed") installed = child;
        if (child->Name() == "Update") update = child;
    }
    if (installed && update) {
        installed->SetActive(state == Platform::AddonInGame::Installed);
        update->SetActive(state == Platform::AddonInGame::Older);
    } else if (shown) {
        if (auto* text = mark->GetComponentInChildren<LocalizedText>(true))
            text->SetKey(state == Platform::AddonInGame::Older ? "mark_update" : "mark_installed");
    }
    mark->SetActive(shown);
}

}  // namespace Vantor::UI
