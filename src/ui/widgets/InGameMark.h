#pragma once
// The small "Installed" / "Update" mark beside a mod: shown with the key that fits what of the
// mod is in the game, hidden when nothing (or nothing we can see) is there. The mark object
// holds two pills, "Installed" and "Update", each with its own colour, icon and word (or, in an
// older scene, one LocalizedText below it whose key is set).
#include "platform/IGamePacks.h"

namespace Engine {
class GameObject;
}

namespace Vantor::UI {

void ShowInGameMark(Engine::GameObject* mark, Platform::AddonInGame state);

}  // namespace Vantor::UI
