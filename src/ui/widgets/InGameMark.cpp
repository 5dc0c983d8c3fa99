#include "ui/widgets/InGameMark.h"

#include "engine/GameObject.h"
#include "ui/widgets/LocalizedText.h"

namespace Vantor::UI {

void ShowInGameMark(Engine::GameObject* mark, Platform::AddonInGame state) {
    if (!mark) return;
    bool shown = state == Platform::AddonInGame::Installed || state == Platform::AddonInGame::Older;
    if (shown) {
        if (auto* text = mark->GetComponentInChildren<LocalizedText>(true))
            text->SetKey(state == Platform::AddonInGame::Older ? "mark_update" : "mark_installed");
    }
    mark->SetActive(shown);
}

}  // namespace Vantor::UI
