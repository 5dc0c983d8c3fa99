#pragma once
#include "engine/ui/Text.h"
#include "ui/screens/install/InstallScreenViewBase.h"

namespace Vantor::UI::InstallScreen {

class InstallResultScreenView : public InstallScreenViewBase {
public:
    Widget<Engine::UI::Button> backToModsButton{this, "backToModsButton"};
    // Localized labels: their keys switch when a manual save failed.
    Widget<Engine::UI::Text> titleText{this, "titleText"};
    Widget<Engine::UI::Text> resultText{this, "resultText"};
    // The tick badge, and the cross that stands in for it after a failed save.
    Widget<Engine::GameObject> badge{this, "badge"};
    Widget<Engine::GameObject> failedBadge{this, "failedBadge"};
    // After an automatic install: where the packs went, and the game and that folder to open.
    Widget<Engine::UI::Text> folderText{this, "folderText"};
    Widget<Engine::UI::Button> openGameButton{this, "openGameButton"};
    Widget<Engine::UI::Button> showFolderButton{this, "showFolderButton"};
    // "Turn on in a world": shown after an install with behaviour packs.
    Widget<Engine::UI::Button> worldsButton{this, "worldsButton"};
};

}  // namespace Vantor::UI::InstallScreen
